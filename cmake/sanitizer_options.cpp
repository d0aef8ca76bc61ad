// Options of the address sanitizer compiled into every program of a
// sanitizer build (the settings of ASAN_OPTIONS still come on top).
//
// intercept_tls_get_addr=0: the sanitizer runtime of this compiler takes a
// block of thread-local storage of a loaded library whose address lies 16
// bytes past a page boundary for a block of an old C library with a header,
// and reads the two words before it as a range; since glibc 2.25 there is no
// such header, and an ordinary block lands there now and then. The leak check
// at the end of the process then scans a range that is none and its thread
// dies ("Tracer caught signal 11 ... LeakSanitizer has encountered a fatal
// error"): a program that did its work ends with exit code 1 at random. The
// static thread-local storage of the libraries is still scanned.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
