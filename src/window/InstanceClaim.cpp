/*
 * Decides whether a start goes on as the program of its folder or hands its arguments to the
 * program already there, and packs and unpacks the message that carries them. The folder overload
 * of claimOrWake wraps a FolderLock and a wake function into seams, and the other overload runs
 * the retry loop over them. wakeMessage builds what WakeReader takes apart: the reader gathers the
 * first line, then the counted body, and fills its list only when the body is complete.
 */
#include "InstanceClaim.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace vln::window {
namespace {

constexpr std::string_view kWakeWord = "front ";
// The first line at its longest: the word, the body's length, the newline.
constexpr size_t kMaxHeaderBytes = 16;

}  // namespace

const ClaimClock& steadyClaimClock() {
    static const ClaimClock clock{
        [] {
            return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now().time_since_epoch())
                                            .count());
        },
        [](int iMs) { std::this_thread::sleep_for(std::chrono::milliseconds(iMs)); }};
    return clock;
}

StartClaim claimOrWake(const ClaimSeams& seams, int iTimeoutMs) {
    // The deadline is fixed once, so asks and pauses share one budget; a negative timeout counts
    // as zero.
    const int64_t iEnd = seams.clock.nowMs() + std::max(iTimeoutMs, 0);
    for (;;) {
        std::string sKey;
        const FolderLock::State eState = seams.tryClaim(sKey);
        if (eState == FolderLock::State::Refused) return StartClaim::Refused;
        // Every state but Refused and HeldElsewhere goes on, so Go alone does not prove that the
        // claim is held; programRun checks the lock's state before it listens.
        if (eState != FolderLock::State::HeldElsewhere) return StartClaim::Go;
        const int64_t iLeft = iEnd - seams.clock.nowMs();
        // The time left may already be zero or less here; the floor of 1 ms still gives the holder
        // one ask.
        if (seams.wake(sKey, static_cast<int>(std::max<int64_t>(iLeft, 1)))) return StartClaim::Woken;
        const int64_t iNow = seams.clock.nowMs();
        if (iNow >= iEnd) return StartClaim::NoAnswer;
        // The last pause is cut to end at the deadline. With 250 ms and asks that fail at once,
        // tries fall at 0, 100, 200 and 250.
        seams.clock.sleepMs(static_cast<int>(std::min<int64_t>(kClaimPauseMs, iEnd - iNow)));
    }
}

StartClaim claimOrWake(const std::string& sFolder, std::unique_ptr<FolderLock>& pLock, const WakeFn& wake,
                       const std::vector<std::string>& vArgs, int iTimeoutMs, const ClaimClock& clock) {
    ClaimSeams seams;
    // A try that finds the folder held lets go at once: the later start holds
    // nothing while it waits for the holder's answer.
    seams.tryClaim = [&](std::string& sKey) {
        pLock = std::make_unique<FolderLock>(sFolder);
        const FolderLock::State eState = pLock->state();
        // The key is copied out before the lock may be dropped, as the wake that follows needs it.
        sKey = pLock->key();
        if (eState == FolderLock::State::HeldElsewhere || eState == FolderLock::State::Refused) pLock.reset();
        return eState;
    };
    seams.wake = [&](const std::string& sKey, int iMs) { return wake(sKey, vArgs, iMs); };
    seams.clock = clock;
    return claimOrWake(seams, iTimeoutMs);
}

bool wakeArgsFit(const std::vector<std::string>& vArgs) {
    if (vArgs.size() > kMaxWakeArgs) return false;
    size_t nBytes = 0;
    for (const std::string& s : vArgs) {
        if (s.size() > kMaxWakeArgBytes || s.find('\0') != std::string::npos) return false;
        // The closing NUL counts too: 63 arguments of 4096 bytes make 258111 bytes and fit, 64
        // make 262208 and do not.
        nBytes += s.size() + 1;
    }
    return nBytes <= kMaxWakeBytes;
}

// The arguments "a" and "bc" give "front 5\n" and five bytes; an empty list gives "front 0\n".
std::string wakeMessage(const std::vector<std::string>& vArgs) {
    std::string sBody;
    for (const std::string& s : vArgs) {
        sBody += s;
        sBody += '\0';
    }
    return std::string(kWakeWord) + std::to_string(sBody.size()) + "\n" + sBody;
}

WakeReader::Result WakeReader::fail() {
    m_sBuffer.clear();
    m_vArgs.clear();
    return m_eResult = Result::Bad;
}

WakeReader::Result WakeReader::add(std::string_view sBytes) {
    // Bad is final, and even a finished message turns Bad, losing its list, when more bytes
    // follow.
    if (m_eResult != Result::More) return sBytes.empty() ? m_eResult : fail();
    if (!m_bHeader) {
        // Only as much as the first line may hold is looked at before its end.
        const size_t nTake = std::min(sBytes.size(), kMaxHeaderBytes + 1 - m_sBuffer.size());
        m_sBuffer.append(sBytes.substr(0, nTake));
        const size_t iEnd = m_sBuffer.find('\n');
        if (iEnd == std::string::npos) return m_sBuffer.size() > kMaxHeaderBytes ? fail() : Result::More;
        const std::string_view sLine = std::string_view(m_sBuffer).substr(0, iEnd);
        if (sLine.substr(0, kWakeWord.size()) != kWakeWord) return fail();
        const std::string_view sDigits = sLine.substr(kWakeWord.size());
        // Seven digits at most keep n below ten million, so the sum cannot overflow before the
        // limit is checked.
        if (sDigits.empty() || sDigits.size() > 7) return fail();
        size_t n = 0;
        for (char c : sDigits) {
            if (c < '0' || c > '9') return fail();
            n = n * 10 + static_cast<size_t>(c - '0');
        }
        if (n > kMaxWakeBytes) return fail();
        m_nBody = n;
        m_bHeader = true;
        // What came after the first line belongs to the body.
        const std::string sRest = m_sBuffer.substr(iEnd + 1) + std::string(sBytes.substr(nTake));
        m_sBuffer.clear();
        // Called even with nothing left over, so that "front 0\n" is Done at once.
        return add(sRest);
    }
    // The buffer never outgrows m_nBody, so the subtraction cannot wrap.
    if (sBytes.size() > m_nBody - m_sBuffer.size()) return fail();
    m_sBuffer.append(sBytes);
    if (m_sBuffer.size() < m_nBody) return Result::More;

    // The whole body: arguments, each ended by a NUL.
    if (!m_sBuffer.empty() && m_sBuffer.back() != '\0') return fail();
    std::vector<std::string> vArgs;
    for (size_t i = 0; i < m_sBuffer.size();) {
        // Always finds a NUL, since the body is known to end with one.
        const size_t iNul = m_sBuffer.find('\0', i);
        if (iNul - i > kMaxWakeArgBytes || vArgs.size() == kMaxWakeArgs) return fail();
        vArgs.push_back(m_sBuffer.substr(i, iNul - i));
        i = iNul + 1;
    }
    m_sBuffer.clear();
    m_vArgs = std::move(vArgs);
    return m_eResult = Result::Done;
}

WakeReader::Result WakeReader::finish() { return m_eResult == Result::More ? fail() : m_eResult; }

// vArgs keeps its old content when the message is refused.
bool wakeMessageRead(std::string_view sBytes, std::vector<std::string>& vArgs) {
    WakeReader reader;
    reader.add(sBytes);
    if (reader.finish() != WakeReader::Result::Done) return false;
    vArgs = reader.args();
    return true;
}

}  // namespace vln::window
