#pragma once
// A system library opened the first time one of its functions is wanted: a run that never
// hashes a trail entry or copies one to the journal (a `get`, `--list-ports`) does not pay for
// loading libcrypto and libsystemd with everything they pull in.

namespace ardevo::audit {

class SharedLibrary {
public:
    // Opens the library by its soname; a library that is not there leaves every function none.
    explicit SharedLibrary(const char* soname);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    // The library stays loaded: a function taken from it may still be in use on another thread.
    ~SharedLibrary() = default;

    // The function `name`, of the type `F` its own header declares; none when it is missing.
    template <typename F>
    F* Function(const char* name) const {
        return reinterpret_cast<F*>(Symbol(name));
    }

private:
    void* Symbol(const char* name) const;

    void* m_handle;
};

}  // namespace ardevo::audit
