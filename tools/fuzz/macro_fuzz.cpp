// libFuzzer target over the macro engine: each input is a position's macro
// text, optionally followed by a line "--@" and commands the host would
// send, one a line; an input that begins with the byte 1 is composed from a
// list of hostile pieces of macro text instead. The text is loaded into a fresh session, the commands
// and the document events are run, the results and errors read. Short time
// limits keep the runs quick; an input that runs longer than a few seconds
// has got past a limit (libFuzzer's -timeout reports it), a sanitizer report
// or an abort is a crash of the engine. Built and run by run-macro-fuzz,
// which is not part of the test suite.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/zozudeda/zozudeda.h"

namespace {

// Pieces of hostile macro text for the composed inputs: each "#" takes a
// number, each "$" a short text, each "%" a pattern and each "&" a library
// function, all chosen by the input's next byte.
const char* const kPieces[] = {
    "setmetatable(_G, {__index = function(t, k) error(k) end})",
    "setmetatable(_G, {__index = function() while true do end end})",
    "setmetatable(_G, {__index = &})",
    "setmetatable(_G, {__newindex = function() error('n') end})",
    "OnInitDocument = nil",
    "function OnInitDocument(a, b) return #, a .. b end",
    "function Flaeche(b, h) return b * h, $ end",
    "function Flaeche(b, h) SetStrResult(($):rep(#)) return # end",
    "x = string.rep($, #, $)",
    "x = ($):rep(#):find(($):rep(#), #, true)",
    "x = ($):rep(#):find(%, #)",
    "x = ($):rep(#):match(%)",
    "x = string.gsub(($):rep(#), %, $)",
    "x = string.gsub(($):rep(#), %, &)",
    "for w in ($):rep(#):gmatch(%) do end",
    "table.move({}, #, #, #)",
    "table.move(setmetatable({}, {__index = &, __newindex = &}), #, #, #)",
    "table.insert(setmetatable({}, {__len = function() return # end}), #, 0)",
    "table.insert(setmetatable({}, {__len = function() return # end}), 0)",
    "table.remove(setmetatable({}, {__len = function() return # end}), #)",
    "table.sort(setmetatable({}, {__len = function() return # end, __index = &}))",
    "table.sort(setmetatable({3, 1, 2}, {}), function(a, b) return # end)",
    "x = table.concat(setmetatable({}, {__index = &}), $, #, #)",
    "x = table.concat(setmetatable({}, {__len = function() return # end, __index = &}))",
    "x = table.unpack(setmetatable({}, {__index = &}), #, #)",
    "print(setmetatable({}, {__tostring = function() error(#) end}))",
    "print(setmetatable({}, {__tostring = &}))",
    "error(#)",
    "error(setmetatable({}, {__tostring = function() while true do end end}))",
    "pcall(function() local t = {} for i = 1, 1e9 do t[i] = ($):rep(#) end end)",
    "hort = ($):rep(#)",
    "collectgarbage()",
    "x = utf8.char(#)",
    "x = utf8.offset(($):rep(#), #)",
    "x = string.format(string.char(37) .. '5.' .. # .. 'f', #)",
    "x = load('return ' .. ('('):rep(#))",
    "x = select(#, 1, 2, 3)",
    "x = string.pack('i' .. #, #)",
    "x = tostring(#) .. #",
    "while true do x = ($):rep(#):find($, 1, true) end",
    "while true do table.sort({#, #, #}) end",
    "local t = setmetatable({}, {__gc = function() end})",
    "x = pcall(pcall, error, #)",
    "x = xpcall(error, function(m) while true do end end, #)",
    "getmetatable('').__index = function() error('s') end",
    "string.find = nil",
    "x = ($):find($, #)",
};
const char* const kNumbers[] = {"0", "1", "-1", "2", "3", "10", "255", "1000", "300000", "1000000", "2^31 - 2",
                                "2^31", "math.maxinteger", "math.mininteger", "1e18", "-1e18", "0/0", "1/0",
                                "0.5", "2^53", "-(2^53)", "math.maxinteger - 1", "1e15", "60000000"};
const char* const kTexts[] = {"''", "'a'", "'ab'", "'\\0'", "'%'", "'%1'", "'aaaa'", "'x.y'", "'()'", "'\\255'"};
const char* const kPatterns[] = {"'a*'", "'(.-)'", "'%b()'", "'[^a]'", "'a-b'", "'(a*)*'", "'%f[%a]'", "'()'",
                                 "'^(a+)$'", "''", "'.'", "'%1'", "'[%'", "'(((((((((('", "'aaaaaaaab'"};
const char* const kFunctions[] = {"rawlen", "type", "tostring", "rawequal", "string.len", "select", "rawget",
                                  "print", "error", "next", "math.max", "string.rep", "table.concat"};
const char* const kCommands[] = {"Name( 1)", "OnInitDocument( \"a\", \"b\")", "Flaeche( 2, 3)",
                                 "Flaeche( 1e308, 1e308)", "x", "OnExitDocument( \"\", \"\")"};

template <std::size_t N>
const char* Pick(const char* const (&list)[N], const std::uint8_t*& p, const std::uint8_t* end) {
    const std::size_t k = p < end ? *p++ : 0;
    return list[k % N];
}

// Composes macro text and commands from the bytes after the first.
std::string Composed(const std::uint8_t* p, const std::uint8_t* end, std::string& commands) {
    std::string text;
    for (int pieces = 0; p < end && pieces < 6; ++pieces) {
        for (const char* c = Pick(kPieces, p, end); *c; ++c) {
            switch (*c) {
            case '#': text += Pick(kNumbers, p, end); break;
            case '$': text += Pick(kTexts, p, end); break;
            case '%': text += Pick(kPatterns, p, end); break;
            case '&': text += Pick(kFunctions, p, end); break;
            default: text += *c;
            }
        }
        text += '\n';
    }
    for (int k = 0; k < 3; ++k) commands += std::string("\n") + Pick(kCommands, p, end);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool limited = [] {
        ZOZUDEDA_SetTimeLimits(300, 1000);
        return true;
    }();
    (void)limited;
    std::string input(reinterpret_cast<const char*>(data), size);
    // An input that begins with the byte 1 is composed from hostile pieces
    // instead of being taken as text.
    if (size > 0 && data[0] == 1) {
        std::string commands;
        const std::string text = Composed(data + 1, data + size, commands);
        input = text + "\n--@" + commands;
    }
    const std::size_t split = input.find("\n--@");
    const std::string macro = input.substr(0, split);
    const int session = ZOZUDEDA_StartSession();
    if (!session) return 0;
    ZOZUDEDA_AddMacro(session, macro);
    ZOZUDEDA_GetLastError(session);
    int commands = 0;
    if (split != std::string::npos) {
        std::size_t at = input.find('\n', split + 1);
        while (at != std::string::npos && commands < 8) {
            const std::size_t end = input.find('\n', at + 1);
            const std::string command = input.substr(at + 1, end == std::string::npos ? end : end - at - 1);
            ZOZUDEDA_Execute(session, command);
            ZOZUDEDA_GetLastError(session);
            ZOZUDEDA_GetStrResult(session);
            ++commands;
            at = end;
        }
    }
    for (const char* event : {"OnInitDocument( \"Pos\", \"/d\")", "OnStartCalculation( \"Pos\", \"/d\")",
                              "Flaeche( 2, 3)"}) {
        ZOZUDEDA_Execute(session, event);
        ZOZUDEDA_GetLastError(session);
        ZOZUDEDA_GetStrResult(session);
    }
    ZOZUDEDA_EndSession(session);
    return 0;
}
