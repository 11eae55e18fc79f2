// The table of kernel handles (threads, files). Handles are ids that are never
// reused, so a stale or foreign handle fails cleanly instead of reaching
// another object.
#pragma once
#include <windows.h>

#include <memory>

namespace plat {

struct KernelObject {
    virtual ~KernelObject() = default;
};

HANDLE InsertKernelObject(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> LookupKernelObject(HANDLE handle);
// False for an unknown handle.
bool RemoveKernelObject(HANDLE handle);

template <class T>
std::shared_ptr<T> LookupKernel(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(LookupKernelObject(handle));
}

}  // namespace plat
