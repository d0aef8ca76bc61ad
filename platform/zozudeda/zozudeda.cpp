#include "platform/zozudeda/zozudeda.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace {

using zozudeda::kCallSeconds;
using zozudeda::kInstructionLimit;
using zozudeda::kMemoryLimit;
using zozudeda::kPatternSteps;
using zozudeda::kPatternSubjectLimit;
using zozudeda::kSessionSeconds;
using Clock = std::chrono::steady_clock;

constexpr int kHookStep = 1000;  // instructions between two checks of the count

// The reasons a call is stopped; the report puts the macro's name in front.
const char* const kMemoryMessage = "Speichergrenze von 64 MiB je Sitzung überschritten";
const char* const kInstructionMessage = "mehr als 100000000 Anweisungen in einem Aufruf";
const char* const kPatternMessage = "Suchmuster braucht mehr als 10000000 Vergleichsschritte";
const char* const kSubjectMessage = "Suchmuster auf einen Text von mehr als 1000000 Zeichen angewandt";
const char* const kFinalizerMessage = "__gc-Metamethoden sind in Makros nicht erlaubt";

// The time limits in force (ZOZUDEDA_SetTimeLimits) and the messages that
// name them; changed only under g_mutex, while no call runs.
struct TimeLimits {
    Clock::duration call = std::chrono::seconds(kCallSeconds);
    Clock::duration session = std::chrono::seconds(kSessionSeconds);
    std::string callMessage = "länger als 10 Sekunden gelaufen";
    std::string sessionMessage = "die Makros dieser Sitzung liefen zusammen länger als 15 Sekunden";
};
TimeLimits& Limits() {
    static TimeLimits limits;
    return limits;
}

struct Session {
    lua_State* L = nullptr;
    std::size_t used = 0;        // bytes held by the interpreter
    bool memoryExceeded = false;  // an allocation was refused since the call began
    const char* abort = nullptr;  // the limit that stops the current call
    long long steps = 0;          // instructions of the current call
    std::string error;
    int errorLine = -1;
    std::string strResult;
    bool gaveNumber = false;  // the last command's call returned a number
    std::string callName;             // the function or macro text of the current call
    Clock::time_point deadline{};     // the current call stops here
    const char* deadlineMessage = "";  // the limit that set the deadline (call or session)
    Clock::duration spent{};          // time of all calls since the session was (re)started
    std::atomic<bool> timedOut{false};  // set by the watchdog when the deadline passed
    std::uint64_t watchToken = 0;       // the watchdog's number of the current call

    ~Session() { Close(); }
    void Close() {
        if (L) lua_close(L);
        L = nullptr;
        used = 0;
    }
};

std::mutex g_mutex;
std::map<int, std::unique_ptr<Session>>& Sessions() {
    static std::map<int, std::unique_ptr<Session>> sessions;
    return sessions;
}
int g_nextHandle = 1;
zozudeda::MacroEditor& Editor() {
    static zozudeda::MacroEditor editor;
    return editor;
}

Session* Find(int handle) {
    auto it = Sessions().find(handle);
    return it == Sessions().end() ? nullptr : it->second.get();
}

// ---- the watchdog ------------------------------------------------------------------
//
// A call may be stuck where the interpreter's own count does not reach (a C
// function of the libraries running long, called again and again between two
// checks of the count). A thread of its own watches the clock of the running
// call and, once its deadline is past, makes the interpreter stop at its next
// instruction: lua_sethook may be called from outside the running
// interpreter. Every call is watched under a number of its own, so a call
// that follows a stopped one of the same session is watched afresh. The
// thread runs while sessions exist: the last session's end stops and joins
// it, and so does the end of the process (or the unloading of the library).

void CountHook(lua_State* L, lua_Debug*);

class Watchdog {
public:
    ~Watchdog() { Stop(); }

    // Watches a call until Unwatch with the number returned.
    std::uint64_t Watch(Session* s, Clock::time_point deadline) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable()) {
            const std::uint64_t generation = generation_;
            try {
                thread_ = std::thread([this, generation] { Loop(generation); });
            } catch (const std::system_error&) {
                // No thread to be had: the interpreter's own count still
                // looks at the clock every kHookStep instructions.
            }
        }
        call_ = Watched{++lastToken_, s, deadline, false};
        wake_.notify_all();
        return call_.token;
    }

    void Unwatch(std::uint64_t token) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (call_.token == token) call_ = Watched{};
        wake_.notify_all();
    }

    // Stops the thread and waits for its end; a later Watch starts a new one.
    void Stop() {
        std::thread ending;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++generation_;
            call_ = Watched{};
            ending = std::move(thread_);
            wake_.notify_all();
        }
        if (ending.joinable()) ending.join();
    }

private:
    struct Watched {
        std::uint64_t token = 0;  // 0: no call is watched
        Session* session = nullptr;
        Clock::time_point deadline{};
        bool fired = false;
    };

    void Loop(std::uint64_t generation) {
        std::unique_lock<std::mutex> lock(mutex_);
        while (generation_ == generation) {
            if (call_.token == 0 || call_.fired) {
                wake_.wait(lock);
                continue;
            }
            if (Clock::now() < call_.deadline) {
                wake_.wait_until(lock, call_.deadline);
                continue;
            }
            // The call is still registered under its number, so its session
            // and interpreter are alive: Unwatch waits for this lock.
            call_.fired = true;
            call_.session->timedOut = true;
            if (call_.session->L) lua_sethook(call_.session->L, CountHook, LUA_MASKCOUNT, 1);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    std::uint64_t generation_ = 0;  // raised by Stop: the running loop ends
    std::uint64_t lastToken_ = 0;
    Watched call_;  // calls are serialised by g_mutex: one at a time
};

Watchdog& TheWatchdog() {
    static Watchdog watchdog;  // its destructor joins the thread at the end of the process
    return watchdog;
}

// ---- interpreter with limits -----------------------------------------------------

void* LimitedAlloc(void* ud, void* ptr, size_t osize, size_t nsize) {
    auto* s = static_cast<Session*>(ud);
    const std::size_t old = ptr ? osize : 0;
    if (nsize == 0) {
        std::free(ptr);
        s->used -= old;
        return nullptr;
    }
    if (nsize > old && s->used - old + nsize > kMemoryLimit) {
        s->memoryExceeded = true;
        return nullptr;
    }
    void* p = std::realloc(ptr, nsize);
    if (!p) return nullptr;
    s->used = s->used - old + nsize;
    return p;
}

Session* SessionOf(lua_State* L) {
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return static_cast<Session*>(ud);
}

// Stops the running call when its time is up; true when it must stop.
bool PastDeadline(Session* s) {
    if (s->abort) return true;
    if (s->timedOut || Clock::now() >= s->deadline) {
        s->timedOut = true;
        s->abort = s->deadlineMessage;
        return true;
    }
    return false;
}

void CountHook(lua_State* L, lua_Debug*) {
    Session* s = SessionOf(L);
    s->steps += kHookStep;
    // Once past the limit every further check raises again, so a macro that
    // catches the error with pcall is stopped anew at once.
    if (s->steps > kInstructionLimit && !s->abort) s->abort = kInstructionMessage;
    if (s->abort || PastDeadline(s)) luaL_error(L, "%s", s->abort);
}

// pcall and xpcall that cannot swallow a limit: after the protected call the
// stop is raised again, up to the session's own call.
int RethrowLimit(lua_State* L, int results) {
    Session* s = SessionOf(L);
    // A protected call that failed for want of memory ends the whole call.
    if (s->memoryExceeded && !s->abort && lua_gettop(L) >= 1 && lua_isboolean(L, 1) && !lua_toboolean(L, 1))
        s->abort = kMemoryMessage;
    if (s->abort) return luaL_error(L, "%s", s->abort);
    return results;
}

// Calls the function a guard wraps (upvalue 1) with all the guard's
// arguments; returns the number of its results, which stand on the stack.
int CallWrapped(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

int LuaGuardedPcall(lua_State* L) { return RethrowLimit(L, CallWrapped(L)); }

// The message handler of xpcall, wrapped: once a limit has stopped the call
// the macro's handler is not run. Lua calls the handler where the error was
// raised, and an error raised by the count hook leaves the interpreter's
// hooks off until a protected call catches it: the macro's handler would run
// there without any count, and a handler that loops would never end.
int LuaMessageHandler(lua_State* L) {
    if (SessionOf(L)->abort) return lua_gettop(L) > 0 ? 1 : 0;  // the message as it is
    return CallWrapped(L);
}

int LuaGuardedXpcall(lua_State* L) {
    luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_pushvalue(L, 2);
    lua_pushcclosure(L, LuaMessageHandler, 1);
    lua_replace(L, 2);
    return RethrowLimit(L, CallWrapped(L));
}

// setmetatable without finalisers: Lua runs a __gc metamethod with the
// instruction count switched off, so a finaliser could run for ever.
int LuaSetMetatable(lua_State* L) {
    if (lua_type(L, 2) == LUA_TTABLE) {
        lua_pushliteral(L, "__gc");
        if (lua_rawget(L, 2) != LUA_TNIL) return luaL_error(L, "%s", kFinalizerMessage);
        lua_pop(L, 1);
    }
    return CallWrapped(L);
}

// The texts of print's n arguments stand on top of the stack. False when
// the line could not be made.
bool PrintLine(Session* s, lua_State* L, int n) noexcept try {
    std::string line;
    for (int i = 0; i < n; ++i) {
        size_t len = 0;
        const char* text = lua_tolstring(L, -n + i, &len);
        if (i > 0) line += '\t';
        line.append(text, len);
    }
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t end = line.find('\n', start);
        out += "Makro '" + s->callName + "' (Ausgabe): " + line.substr(start, end - start) + "\n";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
    return true;
} catch (...) {
    return false;
}

// print of a macro: never on standard output, where the program's own
// results stand; on standard error, each line marked as the macro's.
//
// The arguments are first turned into texts on the interpreter's stack (a
// __tostring metamethod may raise an error, which must find no C++ object
// of this function alive); the line is put together afterwards.
int LuaPrint(lua_State* L) {
    Session* s = SessionOf(L);
    const int n = lua_gettop(L);
    luaL_checkstack(L, n, "zu viele Werte für print");
    for (int i = 1; i <= n; ++i) luaL_tolstring(L, i, nullptr);
    if (!PrintLine(s, L, n)) return luaL_error(L, "%s", kMemoryMessage);
    return 0;
}

// ---- bounded pattern functions ------------------------------------------------------
//
// Lua's pattern matcher runs in C, outside the instruction count, and a
// backtracking pattern takes time exponential in its length. Before the
// library's find, match, gmatch or gsub runs, the same search is walked here
// with a count of its steps: past kPatternSteps (or past the call's deadline)
// the call stops. The walk follows the matcher of Lua 5.4 step for step, so
// the library's own run that follows costs no more than the walk did.

class PatternWalk {
public:
    PatternWalk(Session* session, const char* s, size_t ls, const char* p, size_t lp)
        : session_(session), srcInit_(s), srcEnd_(s + ls), pEnd_(p + lp) {}

    // The end of a match of p at s, or null.
    const char* Match(const char* s, const char* p) {
        level_ = 0;
        depth_ = 0;
        return Do(s, p);
    }
    bool Stopped() const { return exceeded_ || malformed_; }
    bool Exceeded() const { return exceeded_; }

private:
    static constexpr int kMaxCaptures = 32;   // LUA_MAXCAPTURES
    static constexpr int kMaxCalls = 200;     // MAXCCALLS of the library
    static constexpr long kUnfinished = -1, kPosition = -2;

    bool Step() {
        if (Stopped()) return false;
        if (++steps_ > kPatternSteps) {
            exceeded_ = true;
            return false;
        }
        if ((steps_ & 0xFFFF) == 0 && PastDeadline(session_)) {
            exceeded_ = true;
            return false;
        }
        return true;
    }

    const char* ClassEnd(const char* p) {
        if (p >= pEnd_) {
            malformed_ = true;
            return pEnd_;
        }
        const char c = *p++;
        if (c == '%') {
            if (p >= pEnd_) {
                malformed_ = true;
                return pEnd_;
            }
            return p + 1;
        }
        if (c == '[') {
            if (p < pEnd_ && *p == '^') p++;
            do {
                if (p >= pEnd_) {
                    malformed_ = true;
                    return pEnd_;
                }
                if (*(p++) == '%' && p < pEnd_) p++;
            } while (p >= pEnd_ || *p != ']');
            return p + 1;
        }
        return p;
    }

    static bool MatchClass(int c, int cl) {
        bool res;
        switch (std::tolower(cl)) {
        case 'a': res = std::isalpha(c); break;
        case 'c': res = std::iscntrl(c); break;
        case 'd': res = std::isdigit(c); break;
        case 'g': res = std::isgraph(c); break;
        case 'l': res = std::islower(c); break;
        case 'p': res = std::ispunct(c); break;
        case 's': res = std::isspace(c); break;
        case 'u': res = std::isupper(c); break;
        case 'w': res = std::isalnum(c); break;
        case 'x': res = std::isxdigit(c); break;
        default: return cl == c;
        }
        if (std::isupper(cl)) res = !res;
        return res;
    }

    static bool MatchBracket(int c, const char* p, const char* ec) {
        bool sig = true;
        if (*(p + 1) == '^') {
            sig = false;
            p++;
        }
        while (++p < ec) {
            if (*p == '%') {
                p++;
                if (MatchClass(c, static_cast<unsigned char>(*p))) return sig;
            } else if (*(p + 1) == '-' && p + 2 < ec) {
                p += 2;
                if (static_cast<unsigned char>(*(p - 2)) <= c && c <= static_cast<unsigned char>(*p)) return sig;
            } else if (static_cast<unsigned char>(*p) == c) {
                return sig;
            }
        }
        return !sig;
    }

    bool Single(const char* s, const char* p, const char* ep) const {
        if (s >= srcEnd_) return false;
        const int c = static_cast<unsigned char>(*s);
        switch (*p) {
        case '.': return true;
        case '%': return MatchClass(c, static_cast<unsigned char>(*(p + 1)));
        case '[': return MatchBracket(c, p, ep - 1);
        default: return static_cast<unsigned char>(*p) == c;
        }
    }

    const char* Balance(const char* s, const char* p) {
        if (p + 1 >= pEnd_) {
            malformed_ = true;
            return nullptr;
        }
        if (s >= srcEnd_ || *s != *p) return nullptr;
        const char b = *p, e = *(p + 1);
        int cont = 1;
        while (++s < srcEnd_) {
            if (!Step()) return nullptr;
            if (*s == e) {
                if (--cont == 0) return s + 1;
            } else if (*s == b) {
                cont++;
            }
        }
        return nullptr;
    }

    const char* MaxExpand(const char* s, const char* p, const char* ep) {
        long i = 0;
        while (Single(s + i, p, ep)) {
            if (!Step()) return nullptr;
            i++;
        }
        while (i >= 0) {
            const char* res = Do(s + i, ep + 1);
            if (res) return res;
            if (Stopped()) return nullptr;
            i--;
        }
        return nullptr;
    }

    const char* MinExpand(const char* s, const char* p, const char* ep) {
        for (;;) {
            const char* res = Do(s, ep + 1);
            if (res) return res;
            if (Stopped()) return nullptr;
            if (!Single(s, p, ep)) return nullptr;
            s++;
        }
    }

    const char* StartCapture(const char* s, const char* p, long what) {
        if (level_ >= kMaxCaptures) {
            malformed_ = true;
            return nullptr;
        }
        capture_[level_].init = s;
        capture_[level_].len = what;
        level_++;
        const char* res = Do(s, p);
        if (!res) level_--;
        return res;
    }

    const char* EndCapture(const char* s, const char* p) {
        int l = -1;
        for (int k = level_ - 1; k >= 0; k--)
            if (capture_[k].len == kUnfinished) {
                l = k;
                break;
            }
        if (l < 0) {
            malformed_ = true;
            return nullptr;
        }
        capture_[l].len = s - capture_[l].init;
        const char* res = Do(s, p);
        if (!res) capture_[l].len = kUnfinished;
        return res;
    }

    const char* MatchCapture(const char* s, int l) {
        l -= '1';
        if (l < 0 || l >= level_ || capture_[l].len == kUnfinished) {
            malformed_ = true;
            return nullptr;
        }
        const long len = capture_[l].len;
        if (len < 0) return nullptr;  // a position capture matches no text
        if (srcEnd_ - s >= len && std::memcmp(capture_[l].init, s, static_cast<size_t>(len)) == 0) return s + len;
        return nullptr;
    }

    const char* Do(const char* s, const char* p) {
        if (!Step()) return nullptr;
        if (++depth_ > kMaxCalls) {
            malformed_ = true;  // the library says "pattern too complex"
            return nullptr;
        }
        for (;;) {
            if (Stopped()) {
                s = nullptr;
                break;
            }
            if (p == pEnd_) break;
            bool plain = false;
            switch (*p) {
            case '(':
                if (p + 1 < pEnd_ && *(p + 1) == ')')
                    s = StartCapture(s, p + 2, kPosition);
                else
                    s = StartCapture(s, p + 1, kUnfinished);
                break;
            case ')':
                s = EndCapture(s, p + 1);
                break;
            case '$':
                if (p + 1 != pEnd_) {
                    plain = true;
                    break;
                }
                s = (s == srcEnd_) ? s : nullptr;
                break;
            case '%':
                if (p + 1 >= pEnd_) {
                    malformed_ = true;
                    s = nullptr;
                    break;
                }
                switch (*(p + 1)) {
                case 'b':
                    s = Balance(s, p + 2);
                    if (s) {
                        p += 4;
                        if (!Step()) {
                            s = nullptr;
                            break;
                        }
                        continue;
                    }
                    break;
                case 'f': {
                    p += 2;
                    if (p >= pEnd_ || *p != '[') {
                        malformed_ = true;
                        s = nullptr;
                        break;
                    }
                    const char* ep = ClassEnd(p);
                    if (Stopped()) {
                        s = nullptr;
                        break;
                    }
                    const int previous = (s == srcInit_) ? 0 : static_cast<unsigned char>(*(s - 1));
                    const int current = s < srcEnd_ ? static_cast<unsigned char>(*s) : 0;
                    if (!MatchBracket(previous, p, ep - 1) && MatchBracket(current, p, ep - 1)) {
                        p = ep;
                        if (!Step()) {
                            s = nullptr;
                            break;
                        }
                        continue;
                    }
                    s = nullptr;
                    break;
                }
                case '0': case '1': case '2': case '3': case '4':
                case '5': case '6': case '7': case '8': case '9':
                    s = MatchCapture(s, static_cast<unsigned char>(*(p + 1)));
                    if (s) {
                        p += 2;
                        if (!Step()) {
                            s = nullptr;
                            break;
                        }
                        continue;
                    }
                    break;
                default:
                    plain = true;
                }
                break;
            default:
                plain = true;
            }
            if (!plain) break;
            const char* ep = ClassEnd(p);
            if (Stopped()) {
                s = nullptr;
                break;
            }
            if (!Single(s, p, ep)) {
                if (ep < pEnd_ && (*ep == '*' || *ep == '?' || *ep == '-')) {
                    p = ep + 1;
                    if (!Step()) {
                        s = nullptr;
                        break;
                    }
                    continue;
                }
                s = nullptr;
                break;
            }
            const char q = ep < pEnd_ ? *ep : '\0';
            if (q == '?') {
                const char* res = Do(s + 1, ep + 1);
                if (res) {
                    s = res;
                    break;
                }
                if (Stopped()) {
                    s = nullptr;
                    break;
                }
                p = ep + 1;
                continue;
            }
            if (q == '+') {
                s = MaxExpand(s + 1, p, ep);
                break;
            }
            if (q == '*') {
                s = MaxExpand(s, p, ep);
                break;
            }
            if (q == '-') {
                s = MinExpand(s, p, ep);
                break;
            }
            s++;
            p = ep;
            if (!Step()) {
                s = nullptr;
                break;
            }
        }
        depth_--;
        return s;
    }

    Session* session_;
    const char* srcInit_;
    const char* srcEnd_;
    const char* pEnd_;
    int level_ = 0;
    int depth_ = 0;
    long long steps_ = 0;
    bool exceeded_ = false;
    bool malformed_ = false;
    struct {
        const char* init;
        long len;
    } capture_[kMaxCaptures]{};
};

bool HasSpecials(const char* p, size_t lp) {
    for (size_t i = 0; i < lp; ++i)
        if (std::strchr("^$*+?.([%-", p[i]) && p[i] != '\0') return true;
    return false;
}

// Lua's relative string position: negative counts from the end.
size_t StartOffset(lua_Integer pos, size_t len) {
    if (pos > 0) return static_cast<size_t>(pos);
    if (pos == 0) return 1;
    if (pos < -static_cast<lua_Integer>(len)) return 1;
    return len + static_cast<size_t>(pos) + 1;
}

enum class PatternUse { Find, Match, GMatch, GSub };

// Walks the search the library function would make; false when it is too
// long (the reason in the session's abort).
bool WalkPattern(lua_State* L, PatternUse use) {
    Session* s = SessionOf(L);
    const int t1 = lua_type(L, 1), t2 = lua_type(L, 2);
    if ((t1 != LUA_TSTRING && t1 != LUA_TNUMBER) || (t2 != LUA_TSTRING && t2 != LUA_TNUMBER))
        return true;  // the library names the wrong argument itself
    size_t ls = 0, lp = 0;
    const char* subject = lua_tolstring(L, 1, &ls);
    const char* pattern = lua_tolstring(L, 2, &lp);
    if (ls > kPatternSubjectLimit) {
        s->abort = kSubjectMessage;
        return false;
    }
    PatternWalk walk(s, subject, ls, pattern, lp);
    const char* end = subject + ls;
    if (use == PatternUse::Find || use == PatternUse::Match) {
        const size_t init = StartOffset(lua_isinteger(L, 3) ? lua_tointeger(L, 3) : 1, ls) - 1;
        if (init > ls) return true;
        if (use == PatternUse::Find && (lua_toboolean(L, 4) || !HasSpecials(pattern, lp))) return true;  // plain search
        const char* p = pattern;
        const bool anchor = lp > 0 && *p == '^';
        if (anchor) {
            walk = PatternWalk(s, subject, ls, pattern + 1, lp - 1);
            p++;
        }
        const char* s1 = subject + init;
        do {
            if (walk.Match(s1, p) || walk.Stopped()) break;
        } while (s1++ < end && !anchor);
    } else if (use == PatternUse::GMatch) {
        const size_t init = StartOffset(lua_isinteger(L, 3) ? lua_tointeger(L, 3) : 1, ls) - 1;
        if (init > ls) return true;
        const char* last = nullptr;
        for (const char* src = subject + init; src <= end;) {
            const char* e = walk.Match(src, pattern);
            if (walk.Stopped()) break;
            if (e && e != last) {
                src = last = e;
            } else {
                src++;
            }
        }
    } else {
        const char* p = pattern;
        const bool anchor = lp > 0 && *p == '^';
        if (anchor) {
            walk = PatternWalk(s, subject, ls, pattern + 1, lp - 1);
            p++;
        }
        lua_Integer maxN = static_cast<lua_Integer>(ls) + 1;
        if (lua_isinteger(L, 4)) maxN = lua_tointeger(L, 4);
        const char* src = subject;
        const char* last = nullptr;
        for (lua_Integer n = 0; n < maxN;) {
            const char* e = walk.Match(src, p);
            if (walk.Stopped()) break;
            if (e && e != last) {
                n++;
                src = last = e;
            } else if (src < end) {
                src++;
            } else {
                break;
            }
            if (anchor) break;
        }
    }
    if (walk.Exceeded()) {
        if (!s->abort) s->abort = kPatternMessage;
        return false;
    }
    return true;
}

// find without pattern characters, or with its fourth argument true: the
// library compares the pattern at every place of the subject (time of the
// product of both lengths). Here Knuth, Morris and Pratt's search instead,
// with at most 2 * (subject + pattern) comparisons, counted like the
// matcher's steps; the results are the library's (start and end, or nil).
bool IsPlainFind(lua_State* L) {
    const int t1 = lua_type(L, 1), t2 = lua_type(L, 2);
    if ((t1 != LUA_TSTRING && t1 != LUA_TNUMBER) || (t2 != LUA_TSTRING && t2 != LUA_TNUMBER)) return false;
    if (lua_toboolean(L, 4)) return true;
    size_t lp = 0;
    const char* pattern = lua_tolstring(L, 2, &lp);
    return !HasSpecials(pattern, lp);
}

int PlainFind(lua_State* L) {
    Session* session = SessionOf(L);
    size_t ls = 0, lp = 0;
    const char* subject = luaL_checklstring(L, 1, &ls);
    const char* pattern = luaL_checklstring(L, 2, &lp);
    const size_t init = StartOffset(luaL_optinteger(L, 3, 1), ls) - 1;
    if (ls > kPatternSubjectLimit) {
        session->abort = kSubjectMessage;
        return luaL_error(L, "%s", session->abort);
    }
    if (init > ls) {
        lua_pushnil(L);
        return 1;
    }
    const char* text = subject + init;
    const size_t n = ls - init;
    size_t found = 0;
    bool hit = false;
    if (lp == 0) {
        hit = true;  // the empty text stands at the start
    } else if (lp <= n) {
        // fail[i]: the length of the longest proper border of pattern[0..i].
        auto* fail = static_cast<std::uint32_t*>(lua_newuserdatauv(L, lp * sizeof(std::uint32_t), 0));
        long long steps = 0;
        auto step = [&] {
            if (++steps > kPatternSteps || ((steps & 0xFFFF) == 0 && PastDeadline(session))) {
                if (!session->abort) session->abort = kPatternMessage;
                return false;
            }
            return true;
        };
        bool stopped = false;
        fail[0] = 0;
        for (size_t i = 1, k = 0; i < lp && !stopped; ++i) {
            while (k > 0 && pattern[i] != pattern[k] && !stopped) {
                k = fail[k - 1];
                stopped = !step();
            }
            if (pattern[i] == pattern[k]) ++k;
            fail[i] = static_cast<std::uint32_t>(k);
            stopped = stopped || !step();
        }
        for (size_t i = 0, k = 0; i < n && !stopped && !hit; ++i) {
            while (k > 0 && text[i] != pattern[k] && !stopped) {
                k = fail[k - 1];
                stopped = !step();
            }
            if (text[i] == pattern[k]) ++k;
            if (k == lp) {
                hit = true;
                found = i + 1 - lp;
            }
            stopped = stopped || !step();
        }
        if (stopped) return luaL_error(L, "%s", session->abort);
    }
    if (!hit) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushinteger(L, static_cast<lua_Integer>(init + found + 1));
    lua_pushinteger(L, static_cast<lua_Integer>(init + found + lp));
    return 2;
}

template <PatternUse use>
int LuaBoundedPattern(lua_State* L) {
    if constexpr (use == PatternUse::Find) {
        if (IsPlainFind(L)) return PlainFind(L);
    }
    if (!WalkPattern(L, use)) return luaL_error(L, "%s", SessionOf(L)->abort);
    return CallWrapped(L);
}

// ---- library loops counted as instructions --------------------------------------
//
// Some library functions loop in C as often as a number the macro gives
// says, without a single instruction of the interpreter: string.rep("", n)
// copies nothing n times, table.move({}, 1, n, 2) moves nils n times. Their
// loops are counted against the call's instructions, one per element, before
// they run; the functions that move a table's elements one by one (insert,
// remove, sort) count them as they go when the table has a metatable, whose
// __len may claim any length and whose __index and __newindex may be C
// functions that run no instruction either: each element read or written and
// each comparison counts as one instruction.

// Adds work to the call's count; raises the limit's error past it.
void Charge(lua_State* L, lua_Unsigned work) {
    Session* s = SessionOf(L);
    const lua_Unsigned room =
        s->steps < kInstructionLimit ? static_cast<lua_Unsigned>(kInstructionLimit - s->steps) : 0u;
    if (work > room) {
        s->steps = kInstructionLimit + 1;
        if (!s->abort) s->abort = kInstructionMessage;
    } else {
        s->steps += static_cast<long long>(work);
    }
    if (s->abort || PastDeadline(s)) luaL_error(L, "%s", s->abort);
}

// The number of elements from f to e (0 when e < f), without overflow.
lua_Unsigned RangeCount(lua_Integer f, lua_Integer e) {
    if (e < f) return 0;
    const lua_Unsigned span = static_cast<lua_Unsigned>(e) - static_cast<lua_Unsigned>(f);
    return span == ~lua_Unsigned{0} ? span : span + 1u;
}

// Counts element steps of a loop as it goes, in blocks.
class StepCounter {
public:
    explicit StepCounter(lua_State* L) : L_(L) {}
    void Step(unsigned n = 1) {
        pending_ += n;
        if (pending_ >= 4096) Flush();
    }
    void Flush() {
        const lua_Unsigned n = pending_;
        pending_ = 0;
        Charge(L_, n);
    }

private:
    lua_State* L_;
    lua_Unsigned pending_ = 0;
};

int LuaRep(lua_State* L) {
    luaL_checklstring(L, 1, nullptr);
    const lua_Integer n = luaL_checkinteger(L, 2);
    if (n > 0) Charge(L, static_cast<lua_Unsigned>(n));
    return CallWrapped(L);
}

int LuaMove(lua_State* L) {
    const lua_Integer f = luaL_checkinteger(L, 2);
    const lua_Integer e = luaL_checkinteger(L, 3);
    Charge(L, RangeCount(f, e));
    return CallWrapped(L);
}

// concat(list, sep, i, j): the range is counted; the length is taken once
// here and handed on, so that a __len cannot answer the library otherwise.
int LuaConcat(lua_State* L) {
    if (lua_type(L, 1) != LUA_TTABLE) return CallWrapped(L);  // the library names the wrong argument
    luaL_optlstring(L, 2, "", nullptr);
    const lua_Integer i = luaL_optinteger(L, 3, 1);
    const lua_Integer j = lua_isnoneornil(L, 4) ? luaL_len(L, 1) : luaL_checkinteger(L, 4);
    lua_settop(L, 4);
    lua_pushinteger(L, j);
    lua_replace(L, 4);
    Charge(L, RangeCount(i, j));
    return CallWrapped(L);
}

bool HasMetatable(lua_State* L, int index) {
    if (!lua_getmetatable(L, index)) return false;
    lua_pop(L, 1);
    return true;
}

// insert(list, [pos,] value) on a table with a metatable, element by element
// as the library does it, each shift counted.
int LuaInsert(lua_State* L) {
    if (lua_type(L, 1) != LUA_TTABLE || !HasMetatable(L, 1)) return CallWrapped(L);
    const lua_Integer e = static_cast<lua_Integer>(static_cast<lua_Unsigned>(luaL_len(L, 1)) + 1u);  // first empty
    lua_Integer pos = e;
    switch (lua_gettop(L)) {
    case 2: break;
    case 3: {
        pos = luaL_checkinteger(L, 2);
        luaL_argcheck(L, static_cast<lua_Unsigned>(pos) - 1u < static_cast<lua_Unsigned>(e), 2,
                      "position out of bounds");
        StepCounter counter(L);
        for (lua_Integer k = e; k > pos; k--) {
            counter.Step(2);  // one element read, one written
            lua_geti(L, 1, k - 1);
            lua_seti(L, 1, k);
        }
        counter.Flush();
        break;
    }
    default: return luaL_error(L, "wrong number of arguments to 'insert'");
    }
    lua_seti(L, 1, pos);
    return 0;
}

// remove(list [, pos]) on a table with a metatable, each shift counted.
int LuaRemove(lua_State* L) {
    if (lua_type(L, 1) != LUA_TTABLE || !HasMetatable(L, 1)) return CallWrapped(L);
    const lua_Integer size = luaL_len(L, 1);
    lua_Integer pos = luaL_optinteger(L, 2, size);
    if (pos != size)
        luaL_argcheck(L, static_cast<lua_Unsigned>(pos) - 1u <= static_cast<lua_Unsigned>(size), 2,
                      "position out of bounds");
    lua_geti(L, 1, pos);  // the result
    StepCounter counter(L);
    for (; pos < size; pos++) {
        counter.Step(2);  // one element read, one written
        lua_geti(L, 1, pos + 1);
        lua_seti(L, 1, pos);
    }
    counter.Flush();
    lua_pushnil(L);
    lua_seti(L, 1, pos);
    return 1;
}

// sort(list [, comp]) on a table with a metatable: a heap sort (at most
// 2 n log2 n comparisons, whatever the order function answers), each
// comparison counted. Without a metatable the library sorts: its length is
// the table's own and its elements are read without any metamethod.
class CountedSort {
public:
    CountedSort(lua_State* L, bool comparator) : L_(L), comparator_(comparator), counter_(L) {}

    void Sort(lua_Integer n) {
        for (lua_Integer k = n / 2; k >= 1; --k) SiftDown(k, n);
        for (lua_Integer end = n; end > 1; --end) {
            Swap(1, end);
            SiftDown(1, end - 1);
        }
        counter_.Flush();
    }

private:
    // Whether list[a] < list[b] by the order function (or the < operator).
    bool Less(lua_Integer a, lua_Integer b) {
        counter_.Step(3);  // two elements read, one comparison
        if (comparator_) {
            lua_pushvalue(L_, 2);
            lua_geti(L_, 1, a);
            lua_geti(L_, 1, b);
            lua_call(L_, 2, 1);
            const bool less = lua_toboolean(L_, -1);
            lua_pop(L_, 1);
            return less;
        }
        lua_geti(L_, 1, a);
        lua_geti(L_, 1, b);
        const bool less = lua_compare(L_, -2, -1, LUA_OPLT);
        lua_pop(L_, 2);
        return less;
    }

    void Swap(lua_Integer a, lua_Integer b) {
        counter_.Step(4);  // two elements read, two written
        lua_geti(L_, 1, a);
        lua_geti(L_, 1, b);
        lua_seti(L_, 1, a);
        lua_seti(L_, 1, b);
    }

    void SiftDown(lua_Integer root, lua_Integer n) {
        while (2 * root <= n) {
            lua_Integer child = 2 * root;
            if (child + 1 <= n && Less(child, child + 1)) ++child;
            if (!Less(root, child)) return;
            Swap(root, child);
            root = child;
        }
    }

    lua_State* L_;
    bool comparator_;
    StepCounter counter_;
};

int LuaSort(lua_State* L) {
    if (lua_type(L, 1) != LUA_TTABLE || !HasMetatable(L, 1)) return CallWrapped(L);
    const lua_Integer n = luaL_len(L, 1);
    if (n > 1) {
        luaL_argcheck(L, n < INT_MAX, 1, "array too big");
        const bool comparator = !lua_isnoneornil(L, 2);
        if (comparator) luaL_checktype(L, 2, LUA_TFUNCTION);
        lua_settop(L, 2);
        CountedSort(L, comparator).Sort(n);
    }
    return 0;
}

bool AssignText(std::string& to, const char* text, size_t n) noexcept try {
    to.assign(text, n);
    return true;
} catch (...) {
    return false;
}

int LuaSetStrResult(lua_State* L) {
    Session* s = SessionOf(L);
    size_t n = 0;
    const char* text = luaL_checklstring(L, 1, &n);
    if (!AssignText(s->strResult, text, n)) return luaL_error(L, "%s", kMemoryMessage);
    return 0;
}

// load(chunk [, chunkname [, mode [, env]]]) with the mode fixed to text, so
// that no precompiled code can be loaded.
int LuaTextLoad(lua_State* L) {
    const int top = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));  // the original load
    lua_pushvalue(L, 1);
    if (top >= 2) lua_pushvalue(L, 2); else lua_pushnil(L);
    lua_pushliteral(L, "t");
    int args = 3;
    if (top >= 4) {
        lua_pushvalue(L, 4);
        ++args;
    }
    lua_call(L, args, LUA_MULTRET);
    return lua_gettop(L) - top;
}

bool OpenSandbox(lua_State* L) {
    luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
    lua_pop(L, 1);
    luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
    lua_pop(L, 1);
    luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
    lua_pop(L, 1);
    luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
    lua_pop(L, 1);
    luaL_requiref(L, LUA_UTF8LIBNAME, luaopen_utf8, 1);
    lua_pop(L, 1);

    // os: only the clock and the calendar.
    luaopen_os(L);
    lua_newtable(L);
    for (const char* name : {"time", "date", "clock"}) {
        lua_getfield(L, -2, name);
        lua_setfield(L, -2, name);
    }
    lua_setglobal(L, "os");
    lua_pop(L, 1);

    lua_pushnil(L);
    lua_setglobal(L, "dofile");
    lua_pushnil(L);
    lua_setglobal(L, "loadfile");
    lua_getglobal(L, "load");
    lua_pushcclosure(L, LuaTextLoad, 1);
    lua_setglobal(L, "load");
    lua_getglobal(L, "pcall");
    lua_pushcclosure(L, LuaGuardedPcall, 1);
    lua_setglobal(L, "pcall");
    lua_getglobal(L, "xpcall");
    lua_pushcclosure(L, LuaGuardedXpcall, 1);
    lua_setglobal(L, "xpcall");
    lua_pushcfunction(L, LuaSetStrResult);
    lua_setglobal(L, "SetStrResult");
    lua_getglobal(L, "setmetatable");
    lua_pushcclosure(L, LuaSetMetatable, 1);
    lua_setglobal(L, "setmetatable");
    lua_pushcfunction(L, LuaPrint);
    lua_setglobal(L, "print");
    // The string library's table is also the strings' method table, so
    // s:find(...) takes the bounded functions as well.
    lua_getglobal(L, "string");
    const std::pair<const char*, lua_CFunction> bounded[] = {
        {"find", LuaBoundedPattern<PatternUse::Find>},
        {"match", LuaBoundedPattern<PatternUse::Match>},
        {"gmatch", LuaBoundedPattern<PatternUse::GMatch>},
        {"gsub", LuaBoundedPattern<PatternUse::GSub>},
    };
    for (const auto& [name, function] : bounded) {
        lua_getfield(L, -1, name);
        lua_pushcclosure(L, function, 1);
        lua_setfield(L, -2, name);
    }
    lua_getfield(L, -1, "rep");
    lua_pushcclosure(L, LuaRep, 1);
    lua_setfield(L, -2, "rep");
    lua_pop(L, 1);
    lua_getglobal(L, "table");
    const std::pair<const char*, lua_CFunction> counted[] = {
        {"move", LuaMove}, {"concat", LuaConcat}, {"insert", LuaInsert}, {"remove", LuaRemove}, {"sort", LuaSort},
    };
    for (const auto& [name, function] : counted) {
        lua_getfield(L, -1, name);
        lua_pushcclosure(L, function, 1);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
    return true;
}

bool Open(Session& s) {
    s.Close();
    s.memoryExceeded = false;
    s.spent = Clock::duration{};
    s.L = lua_newstate(LimitedAlloc, &s);
    if (!s.L) return false;
    lua_sethook(s.L, CountHook, LUA_MASKCOUNT, kHookStep);
    // The libraries are opened under protection: a memory failure here leaves
    // no half-made session.
    lua_pushcfunction(s.L, [](lua_State* L) -> int {
        OpenSandbox(L);
        return 0;
    });
    if (lua_pcall(s.L, 0, 0, 0) != LUA_OK) {
        s.Close();
        return false;
    }
    return true;
}

// ---- errors ------------------------------------------------------------------------

void ClearError(Session& s) {
    s.error.clear();
    s.errorLine = -1;
}

// The line of a message "chunk:LINE: text" (Lua's own position prefix).
int LineOf(const std::string& message) {
    for (size_t p = message.find(':'); p != std::string::npos; p = message.find(':', p + 1)) {
        size_t q = p + 1;
        while (q < message.size() && message[q] >= '0' && message[q] <= '9') ++q;
        if (q > p + 1 && q < message.size() && message[q] == ':') return std::atoi(message.c_str() + p + 1);
    }
    return -1;
}

void SetError(Session& s, const std::string& text, int line) {
    s.error = text;
    s.errorLine = line;
}

// Takes the error of a failed protected call from the stack.
void TakeError(Session& s, int status) {
    std::string text;
    if (s.abort) {
        text = "Makro '" + s.callName + "' abgebrochen: " + s.abort;
    } else if (status == LUA_ERRMEM || s.memoryExceeded) {
        text = "Makro '" + s.callName + "' abgebrochen: " + kMemoryMessage;
    } else if (lua_type(s.L, -1) == LUA_TSTRING) {
        // Only a text is read as it stands: turning a number into a text
        // would take the interpreter's memory outside any protection.
        size_t len = 0;
        const char* m = lua_tolstring(s.L, -1, &len);
        text = "Makro '" + s.callName + "': " + std::string(m, len);
    } else if (lua_type(s.L, -1) == LUA_TNUMBER) {
        char number[64];
        if (lua_isinteger(s.L, -1))
            std::snprintf(number, sizeof number, "%lld", static_cast<long long>(lua_tointeger(s.L, -1)));
        else
            std::snprintf(number, sizeof number, "%.14g", static_cast<double>(lua_tonumber(s.L, -1)));
        text = "Makro '" + s.callName + "': " + number;
    } else {
        text = "Makro '" + s.callName + "': Makrofehler";
    }
    lua_pop(s.L, 1);
    SetError(s, text, s.abort || status == LUA_ERRMEM ? -1 : LineOf(text));
    // Whatever the macro left behind is collected now, so that the next call
    // starts below the limit again.
    lua_gc(s.L, LUA_GCCOLLECT);
}

// Starts a call under the session's limits and its watch; EndCall ends it.
void BeginCall(Session& s, const std::string& name) {
    ClearError(s);
    s.steps = 0;
    s.memoryExceeded = false;
    s.abort = nullptr;
    s.callName = name;
    s.timedOut = false;
    const TimeLimits& limits = Limits();
    const Clock::duration left = std::max(limits.session - s.spent, Clock::duration{});
    // The call stops at its own limit or where the session's time runs out,
    // whichever comes first; the message names the limit that stops it.
    const bool sessionFirst = left < limits.call;
    s.deadline = Clock::now() + (sessionFirst ? left : limits.call);
    s.deadlineMessage = sessionFirst ? limits.sessionMessage.c_str() : limits.callMessage.c_str();
    lua_sethook(s.L, CountHook, LUA_MASKCOUNT, kHookStep);
    s.watchToken = TheWatchdog().Watch(&s, s.deadline);
}

void EndCall(Session& s, Clock::time_point began) {
    TheWatchdog().Unwatch(s.watchToken);
    s.watchToken = 0;
    s.spent += Clock::now() - began;
    if (s.L) lua_sethook(s.L, CountHook, LUA_MASKCOUNT, kHookStep);
}

// The session's time is used up: the call is refused at once.
bool SessionSpent(const Session& s) { return s.spent >= Limits().session; }

void RefuseSpent(Session& s, const std::string& name) {
    SetError(s, "Makro '" + name + "' nicht ausgeführt: " + Limits().sessionMessage, -1);
}

// Compiles and runs a chunk of text in the session.
// name: how reports name the chunk (the file's name, or the position's macro text).
int RunChunk(Session& s, const std::string& text, const std::string& chunkName, const std::string& shownName) {
    ClearError(s);
    if (SessionSpent(s)) {
        RefuseSpent(s, shownName);
        return 0;
    }
    const Clock::time_point began = Clock::now();
    BeginCall(s, shownName);
    size_t skip = 0;
    if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) skip = 3;  // byte-order mark
    const std::string name = "=" + chunkName;
    int status = luaL_loadbufferx(s.L, text.data() + skip, text.size() - skip, name.c_str(), "t");
    if (status == LUA_OK) status = lua_pcall(s.L, 0, 0, 0);
    if (status != LUA_OK) TakeError(s, status);
    EndCall(s, began);
    return status == LUA_OK ? 1 : 0;
}

std::string BaseName(const std::string& path) {
    const size_t p = path.find_last_of("/\\");
    return p == std::string::npos ? path : path.substr(p + 1);
}

// ---- the command parser ------------------------------------------------------------

using Argument = std::variant<double, std::string>;

struct Call {
    std::string name;
    std::vector<Argument> args;
};

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// "Name(arg, ...)" with number and text arguments; nothing else is taken.
std::optional<Call> ParseCall(const std::string& command, std::string& problem) {
    Call call;
    size_t p = 0;
    const size_t n = command.size();
    auto skip = [&] {
        while (p < n && IsBlank(command[p])) ++p;
    };
    skip();
    if (p >= n || !IsNameStart(command[p])) {
        problem = "Makroaufruf ohne Funktionsnamen: " + command;
        return std::nullopt;
    }
    while (p < n && IsNameChar(command[p])) call.name += command[p++];
    skip();
    if (p >= n) return call;  // a bare name calls without arguments
    if (command[p] != '(') {
        problem = "Makroaufruf nicht lesbar: " + command;
        return std::nullopt;
    }
    ++p;
    skip();
    if (p < n && command[p] == ')') {
        ++p;
    } else {
        for (;;) {
            skip();
            if (p >= n) break;
            if (command[p] == '"') {
                std::string text;
                ++p;
                bool closed = false;
                while (p < n) {
                    if (command[p] == '"') {
                        if (p + 1 < n && command[p + 1] == '"') {
                            text += '"';
                            p += 2;
                            continue;
                        }
                        ++p;
                        closed = true;
                        break;
                    }
                    text += command[p++];
                }
                if (!closed) break;
                call.args.emplace_back(std::move(text));
            } else {
                size_t q = p;
                if (q < n && (command[q] == '+' || command[q] == '-')) ++q;
                const bool negative = command[p] == '-';
                double v = 0;
                auto [end, ec] = std::from_chars(command.data() + q, command.data() + n, v);
                if (ec != std::errc() || end == command.data() + q) break;
                call.args.emplace_back(negative ? -v : v);
                p = static_cast<size_t>(end - command.data());
            }
            skip();
            if (p < n && command[p] == ',') {
                ++p;
                continue;
            }
            if (p < n && command[p] == ')') {
                ++p;
                skip();
                if (p == n) return call;
            }
            break;
        }
        problem = "Makroaufruf nicht lesbar (nur Zahlen und Texte in Anführungszeichen): " + command;
        return std::nullopt;
    }
    skip();
    if (p != n) {
        problem = "Makroaufruf nicht lesbar: " + command;
        return std::nullopt;
    }
    return call;
}

// The host's whole access to the interpreter for one command, run as a
// protected call under the limits of the call: the look-up of the function
// (which may run a metamethod of the globals), its arguments, the call and
// the choice of its results. Leaves the first number and the first text the
// function returned (nil where there is none); an error of any of these
// steps ends the protected call, never the process.
struct HostCall {
    const Call* call = nullptr;
    bool found = false;    // the name gave a function
    bool tooMany = false;  // the arguments do not fit on the stack
};

int ProtectedHostCall(lua_State* L) {
    auto* hc = static_cast<HostCall*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    if (lua_getglobal(L, hc->call->name.c_str()) != LUA_TFUNCTION) return 0;
    hc->found = true;
    const int n = static_cast<int>(hc->call->args.size());
    if (hc->call->args.size() > 1000000 || !lua_checkstack(L, n + 2)) {
        hc->tooMany = true;
        return 0;
    }
    for (const Argument& a : hc->call->args) {
        if (const double* d = std::get_if<double>(&a)) {
            lua_pushnumber(L, *d);
        } else if (const std::string* text = std::get_if<std::string>(&a)) {
            lua_pushlstring(L, text->data(), text->size());
        }
    }
    lua_call(L, n, LUA_MULTRET);
    const int top = lua_gettop(L);
    int number = 0, text = 0;
    for (int i = 1; i <= top; ++i) {  // the results stand where the function stood
        const int t = lua_type(L, i);
        if (t == LUA_TNUMBER && !number) number = i;
        if (t == LUA_TSTRING && !text) text = i;
    }
    luaL_checkstack(L, 2, nullptr);
    if (number) lua_pushvalue(L, number); else lua_pushnil(L);
    if (text) lua_pushvalue(L, text); else lua_pushnil(L);
    return 2;
}

// Whether a name may stand for a function, looked at without running any of
// the macro's code: a function stored under it, or globals with a metatable
// (whose __index could give one). Protected: the name's string is made in
// the interpreter's memory.
int ProtectedRawLookup(lua_State* L) {
    const auto* name = static_cast<const std::string*>(lua_touserdata(L, 1));
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushlstring(L, name->data(), name->size());
    const bool function = lua_rawget(L, -2) == LUA_TFUNCTION;
    const bool meta = lua_getmetatable(L, -2) != 0;
    lua_pushboolean(L, function || meta);
    return 1;
}

double RunCall(Session& s, const Call& call) {
    ClearError(s);
    s.strResult.clear();
    lua_State* L = s.L;
    const int base = lua_gettop(L);
    if (SessionSpent(s)) {
        // No more of the macro's code runs: only a name that may be there
        // is said to be left out, any other is unknown as always.
        lua_pushcfunction(L, ProtectedRawLookup);
        lua_pushlightuserdata(L, const_cast<std::string*>(&call.name));
        const bool maybe = lua_pcall(L, 1, 1, 0) != LUA_OK || lua_toboolean(L, -1);
        lua_settop(L, base);
        if (maybe)
            RefuseSpent(s, call.name);
        else
            SetError(s, "Unbekannte Makrofunktion '" + call.name + "'", -1);
        return 0;
    }
    HostCall hc;
    hc.call = &call;
    const Clock::time_point began = Clock::now();
    BeginCall(s, call.name);
    lua_pushcfunction(L, ProtectedHostCall);
    lua_pushlightuserdata(L, &hc);
    const int status = lua_pcall(L, 1, 2, 0);
    if (status != LUA_OK) {
        TakeError(s, status);
        EndCall(s, began);
        lua_settop(L, base);
        return 0;
    }
    EndCall(s, began);
    if (!hc.found || hc.tooMany) {
        lua_settop(L, base);
        SetError(s, hc.tooMany ? "Zu viele Argumente für '" + call.name + "'"
                               : "Unbekannte Makrofunktion '" + call.name + "'",
                 -1);
        return 0;
    }
    double result = 0;
    s.gaveNumber = lua_type(L, base + 1) == LUA_TNUMBER;
    if (s.gaveNumber) result = lua_tonumber(L, base + 1);
    if (lua_type(L, base + 2) == LUA_TSTRING) {
        size_t len = 0;
        const char* text = lua_tolstring(L, base + 2, &len);
        s.strResult.assign(text, len);
    }
    lua_settop(L, base);
    return result;
}

}  // namespace

// ---- the calls ---------------------------------------------------------------------------

int ZOZUDEDA_StartSession() {
    auto s = std::make_unique<Session>();
    if (!Open(*s)) return 0;
    std::lock_guard<std::mutex> lock(g_mutex);
    const int handle = g_nextHandle++;
    Sessions()[handle] = std::move(s);
    return handle;
}

void ZOZUDEDA_EndSession(int session) {
    std::unique_ptr<Session> gone;
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = Sessions().find(session);
    if (it == Sessions().end()) return;
    gone = std::move(it->second);
    Sessions().erase(it);
    // With the last session the watch thread ends: no thread of the engine
    // runs while no macro can run.
    if (Sessions().empty()) TheWatchdog().Stop();
}

void ZOZUDEDA_ClearSession(int session) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Session* s = Find(session);
    if (!s) return;
    ClearError(*s);
    s->strResult.clear();
    if (!Open(*s)) SetError(*s, "Makrositzung konnte nicht neu gestartet werden", -1);
}

int ZOZUDEDA_LoadMacroFile(int session, const std::string& file) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Session* s = Find(session);
    if (!s || !s->L) return 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ClearError(*s);  // a missing macro file is an empty one
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return RunChunk(*s, text, BaseName(file), BaseName(file));
}

int ZOZUDEDA_AddMacro(int session, const std::string& text) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Session* s = Find(session);
    if (!s || !s->L) return 0;
    return RunChunk(*s, text, "Makro", "Makrotext der Position");
}

double ZOZUDEDA_Execute(int session, const std::string& command) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Session* s = Find(session);
    if (!s || !s->L) return 0;
    ClearError(*s);
    s->strResult.clear();
    s->gaveNumber = false;
    bool empty = true;
    for (char c : command) empty = empty && IsBlank(c);
    if (empty) return 0;
    std::string problem;
    const std::optional<Call> call = ParseCall(command, problem);
    if (!call) {
        SetError(*s, problem, -1);
        return 0;
    }
    return RunCall(*s, *call);
}

bool ZOZUDEDA_LastCallGaveNumber(int session) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Session* s = Find(session);
    return s && s->gaveNumber;
}

std::string ZOZUDEDA_GetStrResult(int session) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Session* s = Find(session);
    return s ? s->strResult : std::string();
}

std::string ZOZUDEDA_GetLastError(int session, int* line, int* column) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Session* s = Find(session);
    if (line) *line = s ? s->errorLine : -1;
    if (column) *column = -1;
    if (!s) return "Ungültige Makrositzung";
    return s->error;
}

std::string ZOZUDEDA_EditMacro(int, const std::string& text, const std::string& errorText, int line, int column) {
    zozudeda::MacroEditor editor;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        editor = Editor();
    }
    return editor ? editor(text, errorText, line, column) : text;
}

void ZOZUDEDA_SetTimeLimits(int callMilliseconds, int sessionMilliseconds) {
    // The limit as the messages give it: whole seconds, or seconds with the
    // decimals needed.
    auto seconds = [](long long ms) {
        char text[32];
        if (ms % 1000 == 0)
            std::snprintf(text, sizeof text, "%lld", ms / 1000);
        else
            std::snprintf(text, sizeof text, "%.3f", static_cast<double>(ms) / 1000.0);
        std::string t = text;
        if (t.find('.') != std::string::npos) {
            while (t.back() == '0') t.pop_back();
        }
        return t;
    };
    const long long call = callMilliseconds > 0 ? callMilliseconds : kCallSeconds * 1000LL;
    const long long session = sessionMilliseconds > 0 ? sessionMilliseconds : kSessionSeconds * 1000LL;
    std::lock_guard<std::mutex> lock(g_mutex);
    TimeLimits& limits = Limits();
    limits.call = std::chrono::milliseconds(call);
    limits.session = std::chrono::milliseconds(session);
    limits.callMessage = "länger als " + seconds(call) + " Sekunden gelaufen";
    limits.sessionMessage = "die Makros dieser Sitzung liefen zusammen länger als " + seconds(session) + " Sekunden";
}

zozudeda::MacroEditor ZOZUDEDA_SetMacroEditor(zozudeda::MacroEditor editor) {
    std::lock_guard<std::mutex> lock(g_mutex);
    zozudeda::MacroEditor previous = std::move(Editor());
    Editor() = std::move(editor);
    return previous;
}
