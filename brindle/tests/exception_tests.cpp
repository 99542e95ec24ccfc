// Every member of Job and Schedule when what it calls raises: a C++
// exception (here out of memory) never crosses the COM boundary; the member
// answers E_OUTOFMEMORY with error information naming JobScheduler.  The
// objects are made over a task and a trigger that raise on every call, and
// driven late-bound by member name as a host drives them.
#include <new>

#include "brindle/job.h"
#include "brindle/schedule.h"
#include "brindle_testing.h"

namespace brindle_testing {
namespace {

// A whole function body, braces included, so it follows a signature without a semicolon and the
// next declaration can start right after it. Because it throws, it suits each return type without
// a return statement.
#define RAISES                  \
    {                           \
        throw std::bad_alloc(); \
    }

// Lives on the test's stack: the objects holding it only count references.
template <class Interface>
class Raising : public Interface {
public:
    // Does not raise, so that Job and Schedule can be built over the object and the exception
    // comes from the member under test. It knows IUnknown and the one interface named by
    // InterfaceId; for others the out pointer is cleared and E_NOINTERFACE returned.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (riid != IID_IUnknown && riid != InterfaceId()) return E_NOINTERFACE;
        *out = this;
        return S_OK;
    }
    // Reaching zero must not delete anything, since the object is a local variable of the test.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_references; }
    ULONG References() const { return m_references; }

protected:
    // The template cannot tell the IID from its Interface parameter, so each derived class names
    // it.
    virtual REFIID InterfaceId() const = 0;

private:
    // The first reference stands for the test itself. Held raises the count to 2, and once the COM
    // object has let go it must be back at 1.
    ULONG m_references = 1;
};

// Both reading and writing the trigger raise, so a Schedule member fails at its first use of the
// trigger.
class RaisingTrigger : public Raising<ITaskTrigger> {
public:
    STDMETHOD(SetTrigger)
    (const PTASK_TRIGGER) override RAISES STDMETHOD(GetTrigger)(PTASK_TRIGGER) override RAISES
        STDMETHOD(GetTriggerString)(LPWSTR*) override RAISES

        protected : REFIID InterfaceId() const override
    {
        return IID_ITaskTrigger;
    }
};

// ITask and its base interface are abstract, so each of their members needs a body here before a
// RaisingTask can be created. As all of them raise, it does not matter which one a Job member
// calls first.
class RaisingTask : public Raising<ITask> {
public:
    STDMETHOD(CreateTrigger)
    (WORD*, ITaskTrigger**) override RAISES STDMETHOD(DeleteTrigger)(WORD) override RAISES
        STDMETHOD(GetTriggerCount)(WORD*) override RAISES STDMETHOD(GetTrigger)(WORD, ITaskTrigger**) override RAISES
        STDMETHOD(GetTriggerString)(WORD, LPWSTR*) override RAISES
        STDMETHOD(GetRunTimes)(const LPSYSTEMTIME, const LPSYSTEMTIME, WORD*, LPSYSTEMTIME*) override RAISES
        STDMETHOD(GetNextRunTime)(SYSTEMTIME*) override RAISES STDMETHOD(SetIdleWait)(WORD, WORD) override RAISES
        STDMETHOD(GetIdleWait)(WORD*, WORD*) override RAISES STDMETHOD(Run)() override RAISES
        STDMETHOD(Terminate)() override RAISES STDMETHOD(EditWorkItem)(HWND, DWORD) override RAISES
        STDMETHOD(GetMostRecentRunTime)(SYSTEMTIME*) override RAISES STDMETHOD(GetStatus)(HRESULT*) override RAISES
        STDMETHOD(GetExitCode)(DWORD*) override RAISES STDMETHOD(SetComment)(LPCWSTR) override RAISES
        STDMETHOD(GetComment)(LPWSTR*) override RAISES STDMETHOD(SetCreator)(LPCWSTR) override RAISES
        STDMETHOD(GetCreator)(LPWSTR*) override RAISES STDMETHOD(SetWorkItemData)(WORD, BYTE[]) override RAISES
        STDMETHOD(GetWorkItemData)(WORD*, BYTE**) override RAISES STDMETHOD(SetErrorRetryCount)(WORD) override RAISES
        STDMETHOD(GetErrorRetryCount)(WORD*) override RAISES STDMETHOD(SetErrorRetryInterval)(WORD) override RAISES
        STDMETHOD(GetErrorRetryInterval)(WORD*) override RAISES STDMETHOD(SetFlags)(DWORD) override RAISES
        STDMETHOD(GetFlags)(DWORD*) override RAISES STDMETHOD(SetAccountInformation)(LPCWSTR, LPCWSTR) override RAISES
        STDMETHOD(GetAccountInformation)(LPWSTR*) override RAISES STDMETHOD(SetApplicationName)(LPCWSTR) override RAISES
        STDMETHOD(GetApplicationName)(LPWSTR*) override RAISES STDMETHOD(SetParameters)(LPCWSTR) override RAISES
        STDMETHOD(GetParameters)(LPWSTR*) override RAISES STDMETHOD(SetWorkingDirectory)(LPCWSTR) override RAISES
        STDMETHOD(GetWorkingDirectory)(LPWSTR*) override RAISES STDMETHOD(SetPriority)(DWORD) override RAISES
        STDMETHOD(GetPriority)(DWORD*) override RAISES STDMETHOD(SetTaskFlags)(DWORD) override RAISES
        STDMETHOD(GetTaskFlags)(DWORD*) override RAISES STDMETHOD(SetMaxRunTime)(DWORD) override RAISES
        STDMETHOD(GetMaxRunTime)(DWORD*) override RAISES

        protected : REFIID InterfaceId() const override
    {
        return IID_ITask;
    }
};

// A reference of the caller's own to `object`.
template <class Interface>
comrt::ComPtr<Interface> Held(Interface& object)
{
    // Count first, then attach: the ComPtr takes over a reference that already exists and gives it
    // back with its own Release.
    object.AddRef();
    return comrt::ComPtr<Interface>::Attach(&object);
}

// One row of the tables below. The flags are part of the key, since a property such as Account is
// listed once for reading and once for writing.
struct MemberCall {
    const char16_t* name;
    WORD flags;
    int arguments;  // how many: texts for puts, numbers or out VARIANTs otherwise
};

class RaisingCalls : public BrindleTest {
protected:
    // Each member answers E_OUTOFMEMORY, with the system's text for it.
    void ExpectOutOfMemory(IDispatch* object, const MemberCall& call)
    {
        SCOPED_TRACE(ToUtf8(call.name));
        std::vector<VARIANT> args;
        // Declared outside the loop because the arguments point into it until the call is over.
        // Its size limits `arguments` to 3 for members with out values; GetRepeatTask uses all
        // three.
        Var outs[3];
        for (int i = 0; i < call.arguments; ++i) {
            // "x" is no valid time, yet the StartTime put must not answer E_INVALIDARG: Schedule
            // reads the trigger before it parses the text, and that read raises.
            if (call.flags == DISPATCH_PROPERTYPUT)
                args.push_back(Text(u"x"));
            else if (call.flags == DISPATCH_METHOD && call.name[0] == u'S')
                args.push_back(I4(5));  // the setters take numbers
            else
                args.push_back(Ref(outs[i]));
        }
        Var result;
        const Outcome outcome = CallByName(object, call.name, std::move(args), &result, call.flags);
        // Invoke itself answers DISP_E_EXCEPTION when a member fails; the member's own code
        // travels in the exception information, so both are checked.
        EXPECT_EQ(outcome.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(outcome.scode, E_OUTOFMEMORY);
        EXPECT_EQ(outcome.source, "Brindle.JobScheduler.1");
        // Only its presence is checked, as the wording belongs to the system.
        EXPECT_FALSE(outcome.description.empty());
    }
};

TEST_F(RaisingCalls, JobMembersReportWhatTheirTaskRaises)
{
    // Declared outside the inner block, because the job holds a plain pointer to this local and
    // must be gone before it.
    RaisingTask task;
    {
        ComPtr<IDispatch> job;
        // Creation has to succeed although the task raises on each call, so CreateJob must not use
        // the task's own members.
        ASSERT_EQ(brindle::CreateJob(Held<ITask>(task), WString(u"Task"), std::nullopt, job.Put()), S_OK);
        const MemberCall calls[] = {
            {u"Account", DISPATCH_PROPERTYGET, 0},         {u"Account", DISPATCH_PROPERTYPUT, 1},
            {u"Password", DISPATCH_PROPERTYPUT, 1},        {u"ApplicationName", DISPATCH_PROPERTYGET, 0},
            {u"ApplicationName", DISPATCH_PROPERTYPUT, 1}, {u"Parameters", DISPATCH_PROPERTYGET, 0},
            {u"WorkingFolder", DISPATCH_PROPERTYPUT, 1},   {u"Comment", DISPATCH_PROPERTYGET, 0},
            {u"Creator", DISPATCH_PROPERTYPUT, 1},         {u"NextRunTime", DISPATCH_PROPERTYGET, 0},
            {u"LastRunTime", DISPATCH_PROPERTYGET, 0},     {u"Status", DISPATCH_PROPERTYGET, 0},
            {u"LastResult", DISPATCH_PROPERTYGET, 0},      {u"GetMaxRunTime", DISPATCH_METHOD, 2},
            {u"SetMaxRunTime", DISPATCH_METHOD, 2},        {u"SetTaskIdleTime", DISPATCH_METHOD, 2},
            {u"GetTaskIdleTime", DISPATCH_METHOD, 2},      {u"GetSchedules", DISPATCH_METHOD, 1},
            {u"AddSchedule", DISPATCH_METHOD, 0},          {u"GetFlags", DISPATCH_METHOD, 2},
        };
        // One job serves all rows, so this also shows that a member which failed leaves the object
        // able to answer the next call.
        for (const MemberCall& call : calls) ExpectOutOfMemory(job.Get(), call);
    }
    // Read after the block has released the job. A higher count would mean that a reference was
    // lost on one of the exception paths.
    EXPECT_EQ(task.References(), 1u);  // the job let go of the task
}

// The same check for Schedule. The getters and the StartTime put all raise in GetTrigger, since
// Update reads before it writes; SetTrigger is not reached by these rows.
TEST_F(RaisingCalls, ScheduleMembersReportWhatTheirTriggerRaises)
{
    // Outlives the schedule for the same reason as the task above.
    RaisingTrigger trigger;
    {
        ComPtr<IDispatch> schedule;
        ASSERT_EQ(brindle::CreateSchedule(Held<ITaskTrigger>(trigger), schedule.Put()), S_OK);
        const MemberCall calls[] = {
            {u"ScheduleType", DISPATCH_PROPERTYGET, 0}, {u"StartTime", DISPATCH_PROPERTYGET, 0},
            {u"StartDate", DISPATCH_PROPERTYGET, 0},    {u"EndDate", DISPATCH_PROPERTYGET, 0},
            {u"StartTime", DISPATCH_PROPERTYPUT, 1},    {u"GetDaysInterval", DISPATCH_METHOD, 1},
            {u"GetRepeatTask", DISPATCH_METHOD, 3},     {u"GetWeekInfo", DISPATCH_METHOD, 2},
        };
        for (const MemberCall& call : calls) ExpectOutOfMemory(schedule.Get(), call);
    }
    // Back to the test's own reference, now that the schedule is released.
    EXPECT_EQ(trigger.References(), 1u);
}

}  // namespace
}  // namespace brindle_testing
