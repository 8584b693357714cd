#include "Sample.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "CCfgIO.h"
#include "DemoWriter.h"
#include "PackageWriter.h"

namespace fs = std::filesystem;

namespace vln::sample {
namespace {

using demowriter::Package;

// A package of a sample demo and where the sample puts its file: a folder
// below the game folder (its name as written on disk), or "" when it is
// missing; and the GUID of the version installed there, when it is another
// version than the demo's.
struct SamplePack {
    Package pack;
    std::string sWhere;
    std::string sInstalledGuid{};
};

struct SampleDemo {
    std::string sFile;  // file name in System
    std::string sMap;
    std::vector<SamplePack> packs;
    std::string sKind = demowriter::kClientDemo;  // who recorded it
    double dSeconds = 0;                          // how long its play lasts
};

Package pkg(const std::string& sName, const std::string& sFile, int32_t iSize, int32_t iGen = 1) {
    // A GUID of 32 hex digits derived from the name, so that the sample is the
    // same every time.
    uint32_t h = 2166136261u;
    for (const char c : sName) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    char sz[33];
    for (int i = 0; i < 32; ++i) {
        h = h * 1103515245u + 12345u;
        sz[i] = "0123456789ABCDEF"[(h >> 16) & 15];
    }
    sz[32] = '\0';
    return Package{sz, sName, 1, iSize, iGen, sFile};
}

std::vector<SampleDemo> sampleDemos() {
    return {
        {"DM-Antalus-Practice.dem",
         "DM-Antalus",
         {
             {pkg("Core", "Core.u", 161793), "System"},
             {pkg("Engine", "Engine.u", 1840121), "System"},
             // On disk in capitals: the game's folders come from Windows.
             {pkg("XGame", "XGame.u", 1203456), "System:XGAME.U"},
             {pkg("XGameTextures", "XGameTextures.utx", 9437184), "Textures"},
             {pkg("DM-Antalus", "DM-Antalus.ut2", 6291456), "Maps"},
             {pkg("AWHardware", "AWHardware.usx", 2621440), "StaticMeshes"},
             {pkg("WeaponSounds", "WeaponSounds.uax", 3145728), "Sounds"},
             {pkg("HumanMaleA", "HumanMaleA.ukx", 4194304), "Animations"},
             // Downloaded from a server: only in the cache folder.
             {pkg("CustomSkins", "CustomSkins.utx", 524288), "Cache"},
             {pkg("ClanLogo", "ClanLogo.utx", 300), ""},
             {pkg("BonusPackMaps", "BonusPackMaps.ut2", 2000000), ""},
         },
         demowriter::kClientDemo,
         95},
        {"CTF-Citadel.2003-06-14.dem",
         "CTF-Citadel",
         {
             {pkg("Core", "Core.u", 161793), "System"},
             {pkg("Engine", "Engine.u", 1840121), "System"},
             {pkg("CTF-Citadel", "CTF-Citadel.ut2", 3500000), ""},
             {pkg("CitadelTex", "CitadelTex.utx", 2048), ""},
         },
         demowriter::kNetClientDemo,
         754},
        {"BR-Anubis.dem",
         "BR-Anubis",
         {
             {pkg("Core", "Core.u", 161793), "System"},
             {pkg("XGame", "XGame.u", 1203456), "System:XGAME.U"},
             {pkg("XGameTextures", "XGameTextures.utx", 9437184), "Textures"},
         },
         demowriter::kServerDemo,
         312},
        // Recorded on a server that ran another version of DM-Deck17 than the
        // one installed; the cache holds the server's version, and a skin
        // that is not installed.
        {"DM-Deck17-Clanwar.dem",
         "DM-Deck17",
         {
             {pkg("Core", "Core.u", 161793), "System"},
             {Package{"1B2C3D4E5F60718293A4B5C6D7E8F901", "DM-Deck17", 1, 4096, 1, "DM-Deck17.ut2"}, "Maps",
              pkg("DM-Deck17", "", 0).guid},
             {Package{"8A4F2C10D3E5B6A7980C1D2E3F405162", "BonusSkins", 1, 4096, 1, "BonusSkins.utx"}, ""},
             {pkg("ClanLogo", "ClanLogo.utx", 300), ""},
         },
         demowriter::kClientDemo,
         1260},
    };
}

// Cached files: key (the cache file's base name) and actual name. One is
// stored under "<key>-1.uxx", as two of the game's patches do, and one entry's
// file is gone.
struct CacheEntry {
    std::string sKey;
    std::string sName;
    enum { Plain, Dash1, Gone } eFile;
};

std::vector<CacheEntry> sampleCache() {
    return {
        {"8A4F2C10D3E5B6A7980C1D2E3F405162", "BonusSkins.utx", CacheEntry::Plain},
        {"1B2C3D4E5F60718293A4B5C6D7E8F901", "DM-Deck17.ut2", CacheEntry::Plain},
        {"C0FFEE00112233445566778899AABBCC", "ExtraWeapons.u", CacheEntry::Plain},
        {"0F1E2D3C4B5A69788796A5B4C3D2E1F0", "ExtraWeapons.int", CacheEntry::Plain},
        {"AB12CD34EF56AB78CD90EF12AB34CD56", "Ambient.ogg", CacheEntry::Dash1},
        {"5566778899AABBCCDDEEFF0011223344", "Explosions.uax", CacheEntry::Plain},
        {"99887766554433221100FFEEDDCCBBAA", "Trees.usx", CacheEntry::Plain},
        {"DEADBEEF00000000FEEDFACE11111111", "LostMap.ut2", CacheEntry::Gone},
    };
}

const char* kUT2003Ini =
    "[URL]\r\nProtocol=unreal\r\nName=Player\r\nMap=Index.ut2\r\nLocalMap=NvidiaLogo.ut2\r\nPort=7777\r\n"
    "\r\n[Engine.Engine]\r\nRenderDevice=D3DDrv.D3DRenderDevice\r\nAudioDevice=ALAudio.ALAudioSubsystem\r\n"
    "\r\n[WinDrv.WindowsClient]\r\nWindowedViewportX=1024\r\nWindowedViewportY=768\r\n";
const char* kUserIni =
    "[DefaultPlayer]\r\nName=Player\r\nClass=xGame.xPawn\r\nTeam=255\r\n"
    "\r\n[Engine.PlayerInput]\r\nMouseSensitivity=3.000000\r\n";

class Writer {
public:
    std::string sErr;

    void dir(const fs::path& p) {
        std::error_code ec;
        fs::create_directories(p, ec);
        if (ec) fail(p, ec);
    }
    void file(const fs::path& p, const std::string& sBytes) {
        if (!sErr.empty()) return;
        dir(p.parent_path());
        std::ofstream f(p, std::ios::binary | std::ios::trunc);
        f.write(sBytes.data(), static_cast<std::streamsize>(sBytes.size()));
        f.close();
        if (!f) sErr = "cannot write " + p.string();
    }
    void link(const fs::path& target, const fs::path& p) {
        std::error_code ec;
        fs::create_directory_symlink(target, p, ec);
        if (ec) fail(p, ec);
    }
    void fail(const fs::path& p, const std::error_code& ec) {
        if (sErr.empty()) sErr = "cannot create " + p.string() + ": " + ec.message();
    }
};

std::string filler(size_t n, char c) { return std::string(n, c); }

// A cached file of n bytes: a package of the entry's key for package files,
// filler for the others (music, texts).
std::string cachedBytes(const CacheEntry& c, size_t n) {
    const std::string sExt = c.sName.substr(c.sName.rfind('.') + 1);
    if (sExt == "ogg" || sExt == "int") return filler(n, 'C');
    std::string s = demowriter::packageHeaderBytes(demowriter::headerOfGuid(c.sKey));
    s.resize(n, 'C');
    return s;
}

// Downloaded files for trying the installation of downloads: a new map, a
// later version of an installed package, a map that a demo misses, a skin
// pack as a plain file, and a .uz2 that a broken download cut short.
void downloadsWrite(Writer& w, const fs::path& folder) {
    using demowriter::headerOfGuid;
    using demowriter::packageFileBytes;
    using demowriter::uz2Bytes;
    w.file(folder / "DM-Sample-Arena.ut2.uz2",
           uz2Bytes(packageFileBytes(headerOfGuid(pkg("DM-Sample-Arena", "", 0).guid), 90000)));
    w.file(folder / "XGameTextures.utx.uz2",
           uz2Bytes(packageFileBytes(headerOfGuid(pkg("XGameTextures-2004", "", 0).guid, 2), 50000)));
    const Package citadel = pkg("CTF-Citadel", "CTF-Citadel.ut2", 3500000);
    w.file(folder / "CTF-Citadel.ut2", packageFileBytes(headerOfGuid(citadel.guid, citadel.gen), 20000));
    w.file(folder / "SampleSkins.utx", packageFileBytes(headerOfGuid(pkg("SampleSkins", "", 0).guid), 3000));
    const std::string sCut = uz2Bytes(packageFileBytes(headerOfGuid(pkg("DM-Cut", "", 0).guid), 70000));
    w.file(folder / "DM-Cut.ut2.uz2", sCut.substr(0, sCut.size() / 2));
}

}  // namespace

std::string writeSample(const Options& opt, Layout* pLayout) {
    const fs::path root(opt.sRoot);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(root, ec))) {
        return "the folder " + opt.sRoot + " exists already; choose a new one (nothing was changed)";
    }
    const fs::path prefix = root / "wine";
    const fs::path game = prefix / "drive_c" / "UT2003";
    const fs::path home = root / "home";
    const fs::path sys = game / "System";

    Writer w;
    w.dir(sys);
    w.dir(prefix / "dosdevices");
    w.dir(home / "Data");
    if (!w.sErr.empty()) return w.sErr;

    // The Wine prefix: drive C: and the game's installation record.
    w.link("../drive_c", prefix / "dosdevices" / "c:");
    w.link("/", prefix / "dosdevices" / "z:");
    w.file(prefix / "system.reg",
           "WINE REGISTRY Version 2\n"
           ";; All keys relative to \\\\Machine\n\n#arch=win64\n\n"
           "[Software\\\\Wow6432Node\\\\Unreal Technology\\\\Installed Apps\\\\UT2003] 1700000000\n"
           "#time=1d9b3a6c0e4f2a0\n\"Folder\"=\"C:\\\\UT2003\"\n\"Version\"=\"2225\"\n\n");

    // The game's own settings files.
    w.file(sys / "UT2003.ini", kUT2003Ini);
    w.file(sys / "User.ini", kUserIni);

    // The stand-in game and editor programs.
    if (!opt.sStub.empty()) {
        for (const char* szName : {"ut2003-bin", "UnrealEd-bin"}) {
            fs::copy_file(opt.sStub, sys / szName, fs::copy_options::overwrite_existing, ec);
            if (ec && w.sErr.empty()) w.sErr = "cannot copy the game stand-in " + opt.sStub + ": " + ec.message();
        }
    }

    // Demos and the package files that are present.
    for (const auto& d : sampleDemos()) {
        std::vector<demowriter::Package> packs;
        for (const auto& sp : d.packs) {
            packs.push_back(sp.pack);
            if (sp.sWhere.empty()) {
                continue;
            }
            std::string sFolder = sp.sWhere, sName = sp.pack.fname;
            if (auto i = sFolder.find(':'); i != std::string::npos) {
                sName = sFolder.substr(i + 1);
                sFolder = sFolder.substr(0, i);
            }
            const std::string& sGuid = sp.sInstalledGuid.empty() ? sp.pack.guid : sp.sInstalledGuid;
            if (!fs::exists(game / sFolder / sName))
                w.file(game / sFolder / sName,
                       demowriter::packageFileBytes(demowriter::headerOfGuid(sGuid, sp.pack.gen), 64));
        }
        if (w.sErr.empty() &&
            !demowriter::writeDemo((sys / d.sFile).string(), packs, {d.sMap, d.sKind, 35, d.dSeconds})) {
            w.sErr = "cannot write the demo " + (sys / d.sFile).string();
        }
    }
    // Package folders that the demos leave empty still exist in a real game.
    for (const char* szFolder : {"Maps", "Textures", "Sounds", "StaticMeshes", "Animations", "Music", "Cache"})
        w.dir(game / szFolder);

    // The download cache: index and cached files.
    CCfgIO cache;
    for (const auto& c : sampleCache()) {
        cache.valueSet("Cache", c.sKey, c.sName);
        if (c.eFile == CacheEntry::Plain) w.file(game / "Cache" / (c.sKey + ".uxx"), cachedBytes(c, 4096));
        if (c.eFile == CacheEntry::Dash1) w.file(game / "Cache" / (c.sKey + "-1.uxx"), filler(4096, 'D'));
    }
    // The game on Linux writes its index in lower case.
    w.file(game / "Cache" / "cache.ini", cache.toText());

    // The program folder: settings pointing at the sample, and data copies of
    // both settings files.
    CCfgIO cfg;
    const std::string sGame = game.string() + "/";
    const std::string sHome = home.string() + "/";
    cfg.valueSet("VLN.Paths", "UPath", sGame);
    cfg.valueSet("VLN.Paths", "UExec", "System\\ut2003-bin");
    cfg.valueSet("VLN.Paths", "UEdExec", "System\\UnrealEd-bin");
    cfg.valueSet("VLN.Paths", "UParms", "-log");
    cfg.valueSet("VLN.Paths", "VLNPath", sHome);
    const char* aExt[][2] = {{"u", "System\\"},  {"int", "System\\"}, {"ut2", "Maps\\"},        {"utx", "Textures\\"},
                             {"ogg", "Music\\"}, {"uax", "Sounds\\"}, {"usx", "StaticMeshes\\"}};
    for (const auto& e : aExt) cfg.valueSet("VLN.Cache.Extensions", e[0], e[1]);
    w.file(home / "VLN.cfg", cfg.toText());
    w.file(home / "Data" / "user.Clan.ini", kUserIni);
    w.file(home / "Data" / "user.Practice.ini", kUserIni);
    w.file(home / "Data" / "ut2003.LowDetail.ini", kUT2003Ini);
    downloadsWrite(w, root / "Downloads");

    if (!w.sErr.empty()) return w.sErr;
    if (pLayout) {
        pLayout->sGame = sGame;
        pLayout->sHome = sHome;
        pLayout->sPrefix = prefix.string();
    }
    return {};
}

}  // namespace vln::sample
