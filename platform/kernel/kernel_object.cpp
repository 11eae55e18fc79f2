#include "kernel/kernel_object.h"

#include <mutex>
#include <unordered_map>

#include "internal/process_state.h"

namespace plat {
namespace {

// Kernel handles live in a range of their own, apart from GDI and USER handles
// and from the pseudo-handles near -1.
constexpr uintptr_t kHandleBase = 0x4B000000;

struct HandleTable {
    std::mutex mutex;
    uintptr_t nextId = 1;
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
};

// In the process record: threads still running at exit may close handles.
HandleTable &Table() { return Process().kernelHandles.Get<HandleTable>(); }

}  // namespace

HANDLE InsertKernelObject(std::shared_ptr<KernelObject> object) {
    HandleTable &t = Table();
    std::lock_guard lock(t.mutex);
    const uintptr_t value = kHandleBase + (t.nextId++ << 2);
    t.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupKernelObject(HANDLE handle) {
    HandleTable &t = Table();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == t.objects.end() ? nullptr : it->second;
}

bool RemoveKernelObject(HANDLE handle) {
    std::shared_ptr<KernelObject> doomed;  // destroyed outside the lock
    HandleTable &t = Table();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.objects.end()) return false;
    doomed = std::move(it->second);
    t.objects.erase(it);
    return true;
}

}  // namespace plat
