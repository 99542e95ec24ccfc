/*
 * Gives each call its own scheduler object, aimed at the chosen computer, and stores a task in its
 * job file.
 */
#include "brindle/scheduler_access.h"

namespace brindle {

HRESULT OpenScheduler(const std::optional<WString>& computer, comrt::ComPtr<ITaskScheduler>& scheduler)
{
    scheduler.Reset();
    HRESULT hr = CoCreateInstance(CLSID_CTaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskScheduler,
                                  reinterpret_cast<void**>(scheduler.Put()));
    if (FAILED(hr)) return hr;
    if (!computer) return S_OK;
    // An empty name that is set counts as set.
    WString target = computer->rfind(OLESTR("\\"), 0) == 0 ? *computer : OLESTR("\\\\") + *computer;
    hr = scheduler->SetTargetComputer(target.c_str());
    // Otherwise the caller would hold a scheduler still aimed at the local computer after a
    // failure.
    if (FAILED(hr)) scheduler.Reset();
    return hr;
}

HRESULT SaveTaskFile(ITask* task)
{
    comrt::ComPtr<IPersistFile> file;
    HRESULT hr = task->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Put()));
    if (FAILED(hr)) return hr;
    // A null name means the file the task already belongs to.
    return file->Save(nullptr, TRUE);
}

}  // namespace brindle
