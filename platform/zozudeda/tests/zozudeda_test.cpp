// Macro sessions: calls, results and errors, and the confinement of macro
// code (no files, no processes, memory and instruction limits).
#include "platform/zozudeda/zozudeda.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kMakerMacros =
    "-- called from formulas as @Flaeche(b; h)\n"
    "function Flaeche(b, h) return b * h end\n"
    "function Guete(fy) if fy >= 35.5 then return fy, \"S355\" end return fy, \"S235\" end\n"
    "function Text(t) SetStrResult(t .. \"!\") return #t end\n"
    "function Kaputt(x)\n"
    "  local y = nil\n"
    "  return y.feld\n"
    "end\n"
    "function Lesen() return io.open(\"/etc/passwd\") end\n"
    "function Starten() return os.execute(\"true\") end\n"
    "function Endlos() while true do end end\n"
    "function Zaeh() while true do pcall(function() while true do end end) end end\n"
    "function Fressen() local t = {} for i = 1, 1e9 do t[i] = string.rep(\"x\", 1024) .. i end end\n"
    "function Laden(s) local f, e = load(s) if f then return 1 end return 0, e end\n"
    "function Dateien() return (dofile or loadfile) and 1 or 0 end\n"
    "function Zeit() return os.time() > 0 and 1 or 0 end\n"
    "last = \"\"\n"
    "function OnInitDocument(name, folder) last = name .. \"|\" .. folder end\n"
    "function Letzter() return 0, last end\n";

class Session : public ::testing::Test {
protected:
    void SetUp() override {
        handle = ZOZUDEDA_StartSession();
        ASSERT_NE(handle, 0);
        ASSERT_EQ(ZOZUDEDA_AddMacro(handle, kMakerMacros), 1) << ZOZUDEDA_GetLastError(handle);
    }
    void TearDown() override { ZOZUDEDA_EndSession(handle); }
    std::string Error() { return ZOZUDEDA_GetLastError(handle); }
    int handle = 0;
};

TEST_F(Session, CallsGiveNumberTextOrError) {
    struct Case {
        const char* command;
        double value;
        const char* text;
        const char* errorPart;  // "" = no error
    } cases[] = {
        {"Flaeche( 2, 3)", 6, "", ""},
        {"Guete( 23.5)", 23.5, "S235", ""},
        {"Guete(-40)", -40, "S235", ""},
        {"Guete( 36)", 36, "S355", ""},
        {"Text( \"ab\")", 2, "ab!", ""},
        {"Zeit()", 1, "", ""},
        {"", 0, "", ""},
        {"Unbekannt( 1)", 0, "", "Unbekannt"},
        {"Flaeche( 2, x)", 0, "", "nicht lesbar"},
        {"Flaeche( 2, 3); os.exit(1)", 0, "", "nicht lesbar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_DOUBLE_EQ(ZOZUDEDA_Execute(handle, c.command), c.value);
        EXPECT_EQ(ZOZUDEDA_GetStrResult(handle), c.text);
        if (*c.errorPart)
            EXPECT_NE(Error().find(c.errorPart), std::string::npos) << Error();
        else
            EXPECT_EQ(Error(), "");
    }
}

TEST_F(Session, ErrorsCarryTheirLine) {
    int line = 0, column = 0;
    EXPECT_EQ(ZOZUDEDA_Execute(handle, "Kaputt( 1)"), 0);
    EXPECT_FALSE(ZOZUDEDA_GetLastError(handle, &line, &column).empty());
    EXPECT_EQ(line, 7);  // the line of the failing statement in the macro text

    const int other = ZOZUDEDA_StartSession();
    EXPECT_EQ(ZOZUDEDA_AddMacro(other, "function A() return 1 end\n\nfunction B( return 2 end\n"), 0);
    const std::string error = ZOZUDEDA_GetLastError(other, &line, &column);
    EXPECT_EQ(line, 3) << error;
    EXPECT_NE(error.find(":3:"), std::string::npos) << error;
    // A later successful call clears the error.
    EXPECT_EQ(ZOZUDEDA_AddMacro(other, "function C() return 3 end"), 1);
    EXPECT_EQ(ZOZUDEDA_GetLastError(other, &line, &column), "");
    EXPECT_EQ(line, -1);
    ZOZUDEDA_EndSession(other);
}

TEST_F(Session, MacrosReachNoFilesProcessesOrCompiledCode) {
    for (const char* command : {"Lesen()", "Starten()"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(ZOZUDEDA_Execute(handle, command), 0);
        EXPECT_FALSE(Error().empty());
    }
    EXPECT_EQ(ZOZUDEDA_Execute(handle, "Dateien()"), 0);
    EXPECT_EQ(ZOZUDEDA_Execute(handle, "Laden(\"return 1\")"), 1);
    // Precompiled chunks are refused.
    EXPECT_EQ(ZOZUDEDA_AddMacro(handle, "bin = string.dump(function() return 1 end)"), 1);
    EXPECT_EQ(ZOZUDEDA_AddMacro(handle, "assert(load(bin))"), 0);
    EXPECT_NE(Error().find("binary"), std::string::npos) << Error();
    // No package library, no require, no debug library.
    EXPECT_EQ(ZOZUDEDA_AddMacro(handle, "require('os')"), 0);
    EXPECT_EQ(ZOZUDEDA_AddMacro(handle, "debug.sethook()"), 0);
}

TEST_F(Session, LimitsStopTheCallWithTheirMessage) {
    struct Case {
        const char* command;
        const char* limit;
    } cases[] = {
        {"Endlos()", "100000000 Anweisungen"},
        {"Zaeh()", "100000000 Anweisungen"},
        {"Fressen()", "64 MiB"},
    };
    // On a loaded machine the clock must not stop a call before the limit
    // under test does.
    ZOZUDEDA_SetTimeLimits(120000, 240000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(ZOZUDEDA_Execute(handle, c.command), 0);
        EXPECT_NE(Error().find(c.limit), std::string::npos) << Error();
        // The session goes on working after the stop.
        EXPECT_DOUBLE_EQ(ZOZUDEDA_Execute(handle, "Flaeche( 4, 5)"), 20);
    }
    ZOZUDEDA_SetTimeLimits(0, 0);
}

// Macros that would run for ever where the instruction count does not
// reach: a finaliser (run with the count off), a backtracking pattern (C
// code), a loop of long C calls (stopped by the clock).
TEST_F(Session, MacrosOutsideTheInstructionCountAreStoppedWithTheirName) {
    ASSERT_EQ(ZOZUDEDA_AddMacro(handle,
                                "function Finalisierer()\n"
                                "  setmetatable({}, {__gc = function() while true do end end})\n"
                                "  return 1\n"
                                "end\n"
                                "function Muster() return string.find(string.rep('a', 60), string.rep('a*', 30) .. 'b') end\n"
                                "function Methode() local s = string.rep('a', 60) return s:match(string.rep('a-', 30) .. 'b') end\n"
                                "function Riesig() return string.find(string.rep('x', 2000000), 'y') end\n"
                                "function Sortieren()\n"
                                "  local t = {} for i = 1, 300000 do t[i] = (i * 7919) % 300007 end\n"
                                "  while true do table.sort(t, nil) end\n"
                                "end\n"),
              1)
        << Error();
    struct Case {
        const char* command;
        const char* reason;
    } cases[] = {
        {"Finalisierer()", "__gc"},
        {"Muster()", "Vergleichsschritte"},
        {"Methode()", "Vergleichsschritte"},
        {"Riesig()", "1000000 Zeichen"},
        {"Sortieren()", "10 Sekunden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(ZOZUDEDA_Execute(handle, c.command), 0);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_NE(Error().find(c.reason), std::string::npos) << Error();
        const std::string name = std::string(c.command).substr(0, std::string(c.command).find('('));
        EXPECT_NE(Error().find("Makro '" + name + "'"), std::string::npos) << Error();
        EXPECT_LT(seconds, 30.0) << "stopped, not run to its end";
        EXPECT_DOUBLE_EQ(ZOZUDEDA_Execute(handle, "Flaeche( 4, 5)"), 20);
    }
    // A macro text that hangs while it is loaded is stopped as well.
    EXPECT_EQ(ZOZUDEDA_AddMacro(handle, "string.find(string.rep('a', 60), string.rep('a*', 30) .. 'b')"), 0);
    EXPECT_NE(Error().find("Vergleichsschritte"), std::string::npos) << Error();
}

// The bound walk refuses no ordinary search: the library's results come back.
TEST_F(Session, OrdinaryPatternsGiveTheLibrarysResults) {
    ASSERT_EQ(ZOZUDEDA_AddMacro(handle, "function Probe(i)\n"
                                        "  local r = {\n"
                                        "    select(2, ('Hallo Welt'):gsub('o', '0')),\n"
                                        "    ('  IPE 300  '):match('^%s*(.-)%s*$') == 'IPE 300' and 1 or 0,\n"
                                        "    ('f(a(b)c)d'):find('%b()'),\n"
                                        "    ('THE (quick) fox'):find('%f[%a]%a+', 5),\n"
                                        "    ('abcabc'):find('(abc)%1'),\n"
                                        "    select(2, ('a,b,,c'):gsub('[^,]*', 'x')),\n"
                                        "    #('HEB 300; S235'):gsub('%d+', function(d) return d * 2 end),\n"
                                        "    (('x = 12.5'):match('()=()')),\n"
                                        "  }\n"
                                        "  local n = 0 for w in ('a bb ccc'):gmatch('%a+') do n = n + #w end\n"
                                        "  r[#r + 1] = n\n"
                                        "  return r[i]\n"
                                        "end\n"),
              1)
        << Error();
    // Independent values: counted by hand on the subjects above.
    const double expected[] = {1, 1, 2, 6, 1, 4, 13, 3, 6};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(ZOZUDEDA_Execute(handle, "Probe( " + std::to_string(i + 1) + ")"), expected[i]);
        EXPECT_EQ(Error(), "");
    }
}

// print never reaches standard output, where the program's results stand.
TEST_F(Session, PrintGoesToStandardErrorMarkedAsTheMacros) {
    ASSERT_EQ(ZOZUDEDA_AddMacro(handle, "function Sagen() print('Tragsicherheit: erfüllt', 1) return 1 end"), 1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ZOZUDEDA_Execute(handle, "Sagen()"), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("Makro 'Sagen' (Ausgabe): Tragsicherheit: erfüllt\t1\n"), std::string::npos) << err;
}

TEST_F(Session, QuotesInTextArgumentsStayText) {
    // A position named a", os.exit(1), "b: its quotes are doubled by the
    // caller, so the name arrives whole; raw, the command is refused.
    ZOZUDEDA_Execute(handle, "OnInitDocument( \"a\"\", os.exit(1), \"\"b\", \"/d/pos\")");
    EXPECT_EQ(Error(), "");
    ZOZUDEDA_Execute(handle, "Letzter()");
    EXPECT_EQ(ZOZUDEDA_GetStrResult(handle), "a\", os.exit(1), \"b|/d/pos");

    ZOZUDEDA_Execute(handle, "OnInitDocument( \"a\", os.exit(1), \"b\", \"/d/pos\")");
    EXPECT_NE(Error().find("nicht lesbar"), std::string::npos);
    SUCCEED() << "the process goes on";
}

TEST(SessionFiles, MissingFileLoadsEmptyAndClearForgets) {
    const fs::path dir = fs::path(RIGEL_TEST_TMP) / "zozudeda";
    fs::create_directories(dir);
    const fs::path file = dir / "VBScriptUSER.bas";
    {
        std::ofstream out(file, std::ios::binary);
        out << "\xEF\xBB\xBF-- Größe\nfunction Doppelt(x) return 2 * x end\n";
    }
    const int s = ZOZUDEDA_StartSession();
    EXPECT_EQ(ZOZUDEDA_LoadMacroFile(s, (dir / "fehlt.bas").string()), 1);
    EXPECT_EQ(ZOZUDEDA_GetLastError(s), "");
    EXPECT_EQ(ZOZUDEDA_LoadMacroFile(s, file.string()), 1);
    EXPECT_DOUBLE_EQ(ZOZUDEDA_Execute(s, "Doppelt( 21)"), 42);
    ZOZUDEDA_ClearSession(s);
    EXPECT_DOUBLE_EQ(ZOZUDEDA_Execute(s, "Doppelt( 21)"), 0);
    EXPECT_NE(ZOZUDEDA_GetLastError(s).find("Doppelt"), std::string::npos);
    ZOZUDEDA_EndSession(s);
    // An ended or unknown session answers without effect.
    EXPECT_DOUBLE_EQ(ZOZUDEDA_Execute(s, "Doppelt( 21)"), 0);
    EXPECT_FALSE(ZOZUDEDA_GetLastError(s).empty());
}

TEST(SessionEditor, EditMacroUsesTheRegisteredEditor) {
    const int s = ZOZUDEDA_StartSession();
    EXPECT_EQ(ZOZUDEDA_EditMacro(s, "x = 1", "Fehler", 1, -1), "x = 1");
    auto previous = ZOZUDEDA_SetMacroEditor([](const std::string& text, const std::string& error, int line, int) {
        return text + " -- " + error + " " + std::to_string(line);
    });
    EXPECT_EQ(ZOZUDEDA_EditMacro(s, "x = 1", "Fehler", 3, -1), "x = 1 -- Fehler 3");
    ZOZUDEDA_SetMacroEditor(previous);
    ZOZUDEDA_EndSession(s);
}

}  // namespace

namespace {

// A session with shortened time limits, restored afterwards.
class ShortLimits : public ::testing::Test {
protected:
    void SetUp() override { ZOZUDEDA_SetTimeLimits(100, 60000); }
    void TearDown() override { ZOZUDEDA_SetTimeLimits(0, 0); }
};

// Long time limits, for tests of the other limits: on a loaded machine the
// clock must not stop a call before the limit under test does.
class LongLimits : public ::testing::Test {
protected:
    void SetUp() override { ZOZUDEDA_SetTimeLimits(120000, 240000); }
    void TearDown() override { ZOZUDEDA_SetTimeLimits(0, 0); }
};

// Seconds a command takes.
double Timed(int session, const std::string& command) {
    const auto t0 = std::chrono::steady_clock::now();
    ZOZUDEDA_Execute(session, command);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Sorting an array of 300000 numbers is one C call of the library that runs
// many milliseconds; the interpreter's own count (every 1000 instructions)
// would look at the clock only after some 250 of them, the watch thread
// stops the loop after the one running when the time is up.
const char* const kLongCalls =
    "t = {} for i = 1, 300000 do t[i] = (i * 7919) % 300007 end\n"
    "function Lang() while true do table.sort(t) end end\n"
    "function Kurz() return 3 end\n";

}  // namespace

// The host's look-up of a function and its reading of the results run
// protected: a metamethod of the globals that raises or never ends, a full
// memory, an error that is no text, a __tostring that raises. Each is an
// error naming the macro; the process and the session go on.
TEST_F(LongLimits, LookUpsAndResultsNeverEndTheProcess) {
    struct Case {
        const char* what;
        const char* macro;
        std::string command;
        std::vector<const char*> said;
    } cases[] = {
        {"__index raises, event removed",
         "OnInitDocument = nil\nsetmetatable(_G, {__index = function(t, k) error('kein ' .. k) end})\n",
         "OnInitDocument( \"Pos\", \"/d\")", {"Makro 'OnInitDocument'", "kein OnInitDocument"}},
        {"__index raises, name unknown",
         "setmetatable(_G, {__index = function(t, k) error('kein ' .. k) end})\n", "Name( 1)",
         {"Makro 'Name'", "kein Name"}},
        {"__index never ends", "setmetatable(_G, {__index = function() while true do end end})\n", "Name( 1)",
         {"Makro 'Name' abgebrochen", "100000000 Anweisungen"}},
        {"memory full when the argument is made",
         "function F(s) return #s end\n"
         "hort = {} for i = 1, 3 do hort[i] = string.rep('x', 15000000) end hort[4] = string.rep('x', 8000000)\n",
         "F( \"" + std::string(16 * 1024 * 1024, 'y') + "\")", {"Makro 'F' abgebrochen", "64 MiB"}},
        {"error value a number", "function E() error(12.5) end\n", "E()", {"Makro 'E': 12.5"}},
        {"__tostring raises in print",
         "function P() print(setmetatable({}, {__tostring = function() error('kein Text') end})) end\n", "P()",
         {"Makro 'P'", "kein Text"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int s = ZOZUDEDA_StartSession();
        ZOZUDEDA_AddMacro(s, c.macro);
        EXPECT_DOUBLE_EQ(ZOZUDEDA_Execute(s, c.command), 0);
        const std::string error = ZOZUDEDA_GetLastError(s);
        for (const char* part : c.said) EXPECT_NE(error.find(part), std::string::npos) << error;
        // The session goes on: new macro text loads and runs.
        ZOZUDEDA_ClearSession(s);
        ASSERT_EQ(ZOZUDEDA_AddMacro(s, "function G() return 4 end"), 1) << ZOZUDEDA_GetLastError(s);
        EXPECT_DOUBLE_EQ(ZOZUDEDA_Execute(s, "G()"), 4);
        ZOZUDEDA_EndSession(s);
    }
}

// A function a metamethod of the globals gives is called as before, and a
// name nothing defines is unknown (the events are optional).
TEST(SessionHostAccess, MetamethodFunctionsAreCalledAndUnknownNamesSaidSo) {
    const int s = ZOZUDEDA_StartSession();
    ASSERT_EQ(ZOZUDEDA_AddMacro(s, "setmetatable(_G, {__index = function(t, k)\n"
                                   "  if k == 'Doppelt' then return function(x) return 2 * x end end\n"
                                   "end})\n"),
              1);
    EXPECT_DOUBLE_EQ(ZOZUDEDA_Execute(s, "Doppelt( 21)"), 42);
    EXPECT_EQ(ZOZUDEDA_GetLastError(s), "");
    ZOZUDEDA_Execute(s, "OnExitDocument( \"a\", \"b\")");
    EXPECT_EQ(ZOZUDEDA_GetLastError(s), "Unbekannte Makrofunktion 'OnExitDocument'");
    ZOZUDEDA_EndSession(s);
}

// Two, three and ten calls in a row of one session that each run past the
// time limit: every one is watched and stopped soon after its limit. A call
// not watched runs on until the interpreter's own check, after some 250
// sorts (many seconds).
TEST_F(ShortLimits, EveryOverlongCallOfASessionIsStopped) {
    for (const int count : {2, 3, 10}) {
        SCOPED_TRACE(count);
        ZOZUDEDA_SetTimeLimits(0, 0);
        const int s = ZOZUDEDA_StartSession();
        ASSERT_EQ(ZOZUDEDA_AddMacro(s, kLongCalls), 1) << ZOZUDEDA_GetLastError(s);
        ZOZUDEDA_SetTimeLimits(100, 60000);
        for (int k = 0; k < count; ++k) {
            SCOPED_TRACE(k);
            EXPECT_LT(Timed(s, "Lang()"), 5.0) << "the call was not stopped at its limit";
            EXPECT_EQ(ZOZUDEDA_GetLastError(s), "Makro 'Lang' abgebrochen: länger als 0.1 Sekunden gelaufen");
        }
        EXPECT_DOUBLE_EQ(ZOZUDEDA_Execute(s, "Kurz()"), 3);
        EXPECT_EQ(ZOZUDEDA_GetLastError(s), "");
        ZOZUDEDA_EndSession(s);
    }
}

// Top-level code, then an event, both over time: the second is stopped
// where the session's time runs out, and says so; a third is not run, and a
// name nothing defines is still unknown.
TEST_F(ShortLimits, TheSessionsTimeStopsTheSecondCallAndRefusesTheThird) {
    ZOZUDEDA_SetTimeLimits(200, 300);
    const int s = ZOZUDEDA_StartSession();
    ASSERT_EQ(ZOZUDEDA_AddMacro(s, "function Endlos() while true do end end\nfunction Kurz() return 3 end\n"), 1);
    ZOZUDEDA_Execute(s, "Endlos()");
    EXPECT_EQ(ZOZUDEDA_GetLastError(s), "Makro 'Endlos' abgebrochen: länger als 0.2 Sekunden gelaufen");
    ZOZUDEDA_Execute(s, "Endlos()");
    EXPECT_EQ(ZOZUDEDA_GetLastError(s),
              "Makro 'Endlos' abgebrochen: die Makros dieser Sitzung liefen zusammen länger als 0.3 Sekunden");
    EXPECT_DOUBLE_EQ(ZOZUDEDA_Execute(s, "Kurz()"), 0);
    EXPECT_EQ(ZOZUDEDA_GetLastError(s),
              "Makro 'Kurz' nicht ausgeführt: die Makros dieser Sitzung liefen zusammen länger als 0.3 Sekunden");
    ZOZUDEDA_Execute(s, "Nix()");
    EXPECT_EQ(ZOZUDEDA_GetLastError(s), "Unbekannte Makrofunktion 'Nix'");
    ZOZUDEDA_EndSession(s);
}

// A message handler of xpcall that never ends: Lua calls it where the error
// was raised, for an error of the count hook with the hooks still off. Once
// the call is stopped the handler is not run; before, it runs counted.
TEST_F(ShortLimits, AnEndlessMessageHandlerIsStoppedWithTheCall) {
    const int s = ZOZUDEDA_StartSession();
    ASSERT_EQ(ZOZUDEDA_AddMacro(s, "function Endlos() while true do end end\n"
                                   "function Schleife() while true do end end\n"
                                   "function Beide() return xpcall(Endlos, Schleife) end\n"
                                   "function Fehler() return xpcall(error, Schleife, 'x') end\n"
                                   "function Handler() return 0, select(2, xpcall(error, function(m) return 'H:' .. m end, "
                                   "'e')) end\n"),
              1);
    for (const char* command : {"Beide()", "Fehler()"}) {
        SCOPED_TRACE(command);
        EXPECT_LT(Timed(s, command), 5.0);
        EXPECT_NE(ZOZUDEDA_GetLastError(s).find("länger als 0.1 Sekunden"), std::string::npos)
            << ZOZUDEDA_GetLastError(s);
    }
    // An ordinary handler still gives its message.
    ZOZUDEDA_Execute(s, "Handler()");
    EXPECT_EQ(ZOZUDEDA_GetLastError(s), "");
    EXPECT_EQ(ZOZUDEDA_GetStrResult(s), "H:e");
    ZOZUDEDA_EndSession(s);
}

// Calls that end shortly before their limit are not stopped, and no watch
// of an ended call reaches the calls after it. The busy wait counts the
// process's processor time, which never runs ahead of the clock; a call the
// loaded machine made slower than the margin is not judged.
TEST_F(ShortLimits, CallsEndingJustBeforeTheLimitRunToTheirEnd) {
    ZOZUDEDA_SetTimeLimits(400, 60000);
    const int s = ZOZUDEDA_StartSession();
    ASSERT_EQ(ZOZUDEDA_AddMacro(s, "function Knapp()\n"
                                   "  local t0 = os.clock()\n"
                                   "  while os.clock() - t0 < 0.3 do end\n"
                                   "  return 1\n"
                                   "end\n"
                                   "function Kurz() return 3 end\n"),
              1);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const double seconds = Timed(s, "Knapp()");
        if (seconds < 0.37) {
            EXPECT_EQ(ZOZUDEDA_GetLastError(s), "") << seconds;
        }
        // The next call starts its own watch: a quick call is never stopped.
        EXPECT_DOUBLE_EQ(ZOZUDEDA_Execute(s, "Kurz()"), 3);
        EXPECT_EQ(ZOZUDEDA_GetLastError(s), "");
    }
    ZOZUDEDA_EndSession(s);
}

// Searches and library loops a macro could make run for ever in C: each is
// stopped by its limit, with the limit's message, and soon.
TEST_F(LongLimits, EverySearchAndLibraryLoopIsBounded) {
    struct Case {
        const char* what;
        const char* body;  // of a function that should not come back
        const char* limit;
    } cases[] = {
        // 500000 comparisons at each of the first 20 places reach 10^7.
        {"match, plain text", "return s:match(p)", "Vergleichsschritte"},
        {"gmatch, plain text", "for w in s:gmatch(p) do end", "Vergleichsschritte"},
        {"gsub, plain text", "return s:gsub(p, '')", "Vergleichsschritte"},
        {"find, pattern", "return s:find(p .. '.')", "Vergleichsschritte"},
        {"rep of nothing", "return #string.rep('', 1e18)", "100000000 Anweisungen"},
        {"rep with empty separator", "return #string.rep('', 1e18, '')", "100000000 Anweisungen"},
        {"move of nils", "table.move({}, 1, math.maxinteger - 1, 2)", "100000000 Anweisungen"},
        {"concat of a C __index", "return table.concat(setmetatable({}, {__index = rawlen}), '', 1, 1e15)",
         "100000000 Anweisungen"},
        {"insert below a claimed length",
         "table.insert(setmetatable({}, {__len = function() return math.maxinteger - 1 end}), 1, 0)",
         "100000000 Anweisungen"},
        {"remove below a claimed length",
         "table.remove(setmetatable({}, {__len = function() return math.maxinteger - 1 end}), 1)",
         "100000000 Anweisungen"},
        {"sort of a claimed length",
         "table.sort(setmetatable({}, {__len = function() return 2^31 - 2 end, __index = rawlen}))",
         "100000000 Anweisungen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int s = ZOZUDEDA_StartSession();  // each case with the session's whole time
        ASSERT_EQ(ZOZUDEDA_AddMacro(s, std::string("s = string.rep('a', 1000000)\np = string.rep('a', 500000) .. 'b'\n"
                                                    "function Probe() ") +
                                           c.body + " end"),
                  1)
            << ZOZUDEDA_GetLastError(s);
        EXPECT_LT(Timed(s, "Probe()"), 100.0) << "stopped, not run to its end";
        const std::string error = ZOZUDEDA_GetLastError(s);
        EXPECT_NE(error.find("Makro 'Probe' abgebrochen: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.limit), std::string::npos) << error;
        ZOZUDEDA_EndSession(s);
    }
}

// A plain search runs in time linear in its texts: three searches of half a
// megabyte in one megabyte, which compared 2.5 * 10^11 bytes each place by
// place, end at once with the library's answer.
TEST(SessionSearches, PlainSearchesAreLinear) {
    const int s = ZOZUDEDA_StartSession();
    ASSERT_EQ(ZOZUDEDA_AddMacro(s, "s = string.rep('a', 1000000)\np = string.rep('a', 500000) .. 'b'\n"
                                   "function Drei()\n"
                                   "  local n = 0\n"
                                   "  if s:find(p, 1, true) == nil then n = n + 1 end\n"
                                   "  if string.find(s, p) == nil then n = n + 1 end\n"
                                   "  if s:find(p, 300000, true) == nil then n = n + 1 end\n"
                                   "  return n\n"
                                   "end\n"),
              1);
    double value = 0;
    const auto t0 = std::chrono::steady_clock::now();
    value = ZOZUDEDA_Execute(s, "Drei()");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(ZOZUDEDA_GetLastError(s), "");
    EXPECT_DOUBLE_EQ(value, 3);
    EXPECT_LT(seconds, 5.0);
    ZOZUDEDA_EndSession(s);
}

// The plain search and the table functions replaced on tables with a
// metatable give the library's results (worked out by hand below).
TEST(SessionSearches, ReplacedFunctionsGiveTheLibrarysResults) {
    const int s = ZOZUDEDA_StartSession();
    ASSERT_EQ(ZOZUDEDA_AddMacro(s, "function Probe(code) return load('return ' .. code)() end"), 1);
    struct Case {
        const char* code;
        double value;
        const char* text;
    } cases[] = {
        {"('hallo welt'):find('welt')", 7, ""},                   // "welt" starts at the 7th byte
        {"select(2, ('hallo welt'):find('o w', 1, true))", 7, ""},  // "o w" = bytes 5..7
        {"('x.y and x.y'):find('x.y', 2, true)", 9, ""},          // the second "x.y" at 9
        {"('abcabc'):find('abc', -3, true)", 4, ""},              // from the 4th byte on
        {"('abc'):find('', 3, true)", 3, ""},                     // the empty text at the start
        {"('abc'):find('', 4, true)", 4, ""},                     // ... also just past the end
        {"('abc'):find('', 5, true) == nil and 1 or 0", 1, ""},   // not beyond it
        {"('abc'):find('abc', 10, true) == nil and 1 or 0", 1, ""},
        // Borders of the pattern: "aabaaab" first stands at 4..10 in
        // "aabaabaaab" (at 1 the 7th byte is an a, not a b).
        {"('aabaabaaab'):find('aabaaab', 1, true)", 4, ""},
        {"select(2, ('aabaabaaab'):find('aabaaab'))", 10, ""},
        {"('ab\\0cd'):find('\\0c', 1, true)", 3, ""},
        {"(function() local t = setmetatable({1, 2, 3}, {}) table.insert(t, 2, 9) table.insert(t, 7)\n"
         "  return table.remove(t, 1), table.concat(t, ',') end)()",
         1, "9,2,3,7"},
        {"(function() local t = setmetatable({5, 3, 9, 1, 7}, {}) table.sort(t)\n"
         "  return t[1] * 10000 + t[2] * 1000 + t[3] * 100 + t[4] * 10 + t[5] end)()",
         13579, ""},
        {"(function() local t = setmetatable({5, 3, 9, 1, 7}, {}) table.sort(t, function(a, b) return a > b end)\n"
         "  return #t, table.concat(t, ' ') end)()",
         5, "9 7 5 3 1"},
        {"(function() local t = setmetatable({}, {__index = function(_, k) return k * k end, __len = function() "
         "return 4 end})\n  return 0, table.concat(t, '+') end)()",
         0, "1+4+9+16"},
        {"(function() local t = setmetatable({'a'}, {}) return table.remove(t), #t end)()", 0, "a"},
        {"#string.rep('ab', 3, '-')", 8, ""},  // "ab-ab-ab"
        {"(function() local t = table.move({1, 2, 3}, 1, 3, 2) return t[1] * 1000 + t[2] * 100 + t[3] * 10 + t[4] "
         "end)()",
         1123, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::string quoted;
        for (const char* p = c.code; *p; ++p) quoted += *p == '"' ? std::string("\"\"") : std::string(1, *p);
        EXPECT_DOUBLE_EQ(ZOZUDEDA_Execute(s, "Probe( \"" + quoted + "\")"), c.value);
        EXPECT_EQ(ZOZUDEDA_GetLastError(s), "");
        EXPECT_EQ(ZOZUDEDA_GetStrResult(s), c.text);
    }
    ZOZUDEDA_EndSession(s);
}
