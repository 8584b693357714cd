#include "WineFonts.h"

#include <windows.h>

#include <array>
#include <string>

#include "WinProc.h"
#include "WindowFaces.h"

namespace vln::win32 {
namespace {

// Whether a font of exactly this family is drawn when it is asked for; a
// substitute (Wine draws other faces for missing ones, and lists them under
// the name asked for) does not count. Wine remembers how it mapped a font's
// description, so the question uses a size the window never asks for.
bool familyExists(const char* szFamily) {
    HDC hdc = GetDC(nullptr);
    if (!hdc) return false;
    HFONT hFont = CreateFontA(-97, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, szFamily);
    HGDIOBJ hOld = SelectObject(hdc, hFont);
    char szDrawn[LF_FACESIZE] = {};
    GetTextFaceA(hdc, LF_FACESIZE, szDrawn);
    SelectObject(hdc, hOld);
    DeleteObject(hFont);
    ReleaseDC(nullptr, hdc);
    return lstrcmpiA(szDrawn, szFamily) == 0;
}

}  // namespace

int wineClassicFontsRegister() {
    // Wine's kernel32 turns a Unix path into one this program can open;
    // Windows has no such call.
    using DosNameFn = WCHAR*(__cdecl*)(const char*);
    static const auto pDosName = procOf<DosNameFn>("kernel32.dll", "wine_get_dos_file_name");
    if (!pDosName) return 0;
    int nRegistered = 0;
    for (const window::ClassicFace& face : window::kClassicFaces) {
        if (familyExists(face.family)) continue;
        // A face with a bitmap file has TrueType files without outlines,
        // which Wine's font loader refuses (and the refusal costs as much as
        // a load): only the bitmap file is offered.
        const std::array<const char*, 2> files =
            face.bitmapFile ? std::array<const char*, 2>{face.bitmapFile, nullptr} : face.files;
        for (const char* szFolder : window::kWineFontFolders) {
            bool bFound = false;
            for (const char* szFile : files) {
                if (!szFile) continue;
                WCHAR* wszPath = pDosName((std::string(szFolder) + "/" + szFile).c_str());
                if (!wszPath) continue;
                if (GetFileAttributesW(wszPath) != INVALID_FILE_ATTRIBUTES &&
                    AddFontResourceExW(wszPath, FR_PRIVATE, nullptr) > 0) {
                    bFound = true;
                    ++nRegistered;
                }
                HeapFree(GetProcessHeap(), 0, wszPath);
            }
            if (bFound) break;  // one folder's copy of a face is enough
        }
    }
    return nRegistered;
}

}  // namespace vln::win32
