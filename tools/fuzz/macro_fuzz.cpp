// libFuzzer target over the macro engine: each input is a position's macro
// text, optionally followed by a line "--@" and commands the host would
// send, one a line. The text is loaded into a fresh session, the commands
// and the document events are run, the results and errors read. Short time
// limits keep the runs quick; an input that runs longer than a few seconds
// has got past a limit (libFuzzer's -timeout reports it), a sanitizer report
// or an abort is a crash of the engine. Built and run by run-macro-fuzz,
// which is not part of the test suite.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/zozudeda/zozudeda.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool limited = [] {
        ZOZUDEDA_SetTimeLimits(300, 1000);
        return true;
    }();
    (void)limited;
    const std::string input(reinterpret_cast<const char*>(data), size);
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
