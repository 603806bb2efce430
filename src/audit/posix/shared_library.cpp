/*
 * Opens a library with dlopen and looks up its functions; a failed open makes every lookup null.
 */
#include "audit/posix/shared_library.h"

#include <dlfcn.h>

namespace ardevo::audit {

SharedLibrary::SharedLibrary(const char* soname)
    : m_handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}

void* SharedLibrary::Symbol(const char* name) const {
    return m_handle != nullptr ? dlsym(m_handle, name) : nullptr;
}

}  // namespace ardevo::audit
