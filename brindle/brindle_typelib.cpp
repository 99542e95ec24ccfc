/*
 * Describes the COM type library Brindle as a graph of descriptors: the library lists
 * enumerations, interfaces and classes, a class points to its interface, and an interface holds
 * members whose parameters may point to an enumeration. The enumerations, interfaces, classes and
 * the library itself live in function-local statics behind accessors, so they are built on first
 * use and the accessors need no calling order. Links are the addresses of these statics, which
 * makes an enumeration in a parameter the same object as the one in the library's list. References
 * run one way, from library down to enumeration; a cycle would re-enter a static's initialisation,
 * which C++ leaves undefined.
 */
#include "brindle/brindle_typelib.h"

#include "brindle/ibrindle.h"

namespace brindle {

using comrt::In;
using comrt::Method;
using comrt::Optional;
using comrt::Out;
using comrt::PropGet;
using comrt::PropPut;
using comrt::RetVal;

namespace {

// Shared by the three interfaces. FDUAL promises that a client may call through the vtable or
// through IDispatch, FDISPATCHABLE that the interface derives from IDispatch, and FOLEAUTOMATION
// that its signatures keep to Automation types. A new member with a parameter outside those types
// would make the last promise untrue.
constexpr WORD kDualFlags = TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE;

// Answers the same object on every call, so its address can serve as the type of a parameter.
// AddTaskEx, AddScheduleEx and the setter of ScheduleType point to it.
const comrt::EnumDesc& RunTypeEnum()
{
    // The values come from the enumerators in ibrindle.h and follow a change there, but the names
    // are separate text and must be edited by hand. An enumerator added to the header stays
    // unknown to type library clients until it has a pair here.
    static const comrt::EnumDesc desc{OLESTR("TaskRunType"),
                                      {{OLESTR("RUN_DAILY"), RUN_DAILY},
                                       {OLESTR("RUN_WEEKLY"), RUN_WEEKLY},
                                       {OLESTR("RUN_MONTHLYDATE"), RUN_MONTHLYDATE},
                                       {OLESTR("RUN_MONTHLYDOW"), RUN_MONTHLYDOW},
                                       {OLESTR("RUN_ONCE"), RUN_ONCE},
                                       {OLESTR("RUN_AT_SYSTEMSTART"), RUN_AT_SYSTEMSTART},
                                       {OLESTR("RUN_AT_LOGON"), RUN_AT_LOGON},
                                       {OLESTR("RUN_ON_IDLE"), RUN_ON_IDLE}},
                                      {}};
    return desc;
}

// Gives the Week parameter of SetMonthlyDOWInfo its type. GetMonthlyDOWInfo hands its week back
// through an untyped out parameter and does not refer to this enumeration.
const comrt::EnumDesc& WeekEnum()
{
    static const comrt::EnumDesc desc{OLESTR("runWeek"),
                                      {{OLESTR("FIRST_WEEK"), FIRST_WEEK},
                                       {OLESTR("SECOND_WEEK"), SECOND_WEEK},
                                       {OLESTR("THIRD_WEEK"), THIRD_WEEK},
                                       {OLESTR("FOURTH_WEEK"), FOURTH_WEEK},
                                       {OLESTR("LAST_WEEK"), LAST_WEEK}},
                                      {}};
    return desc;
}

// Gives the WeekDay parameter of SetMonthlyDOWInfo its type. SetWeekInfo does not use it, because
// that member takes its days as one string.
const comrt::EnumDesc& WeekDaysEnum()
{
    static const comrt::EnumDesc desc{OLESTR("weekDays"),
                                      {{OLESTR("MONDAY"), MONDAY},
                                       {OLESTR("TUESDAY"), TUESDAY},
                                       {OLESTR("WEDNESDAY"), WEDNESDAY},
                                       {OLESTR("THURSDAY"), THURSDAY},
                                       {OLESTR("FRIDAY"), FRIDAY},
                                       {OLESTR("SATURDAY"), SATURDAY},
                                       {OLESTR("SUNDAY"), SUNDAY}},
                                      {}};
    return desc;
}

// Gives the Flag parameter of SetRepeatTask its type.
const comrt::EnumDesc& RepeatFlagEnum()
{
    static const comrt::EnumDesc desc{OLESTR("RepeatFlag"),
                                      {{OLESTR("DONT_KILL_JOB_AT_DURATION_END"), DONT_KILL_JOB_AT_DURATION_END},
                                       {OLESTR("KILL_JOB_AT_DURATION_END"), KILL_JOB_AT_DURATION_END}},
                                      {}};
    return desc;
}

// No parameter points to this enumeration: varPeriodicity is an optional VARIANT in both AddTaskEx
// and AddScheduleEx. Its entry in BrindleTypeLib is therefore what publishes the two names to
// clients, and dropping it there would not break the build.
const comrt::EnumDesc& PeriodicityEnum()
{
    static const comrt::EnumDesc desc{
        OLESTR("TaskPeriodicity"), {{OLESTR("NON_PERIODIC"), NON_PERIODIC}, {OLESTR("PERIODIC"), PERIODIC}}, {}};
    return desc;
}

// Gives the FlagSetting parameter of SetFlags its type.
const comrt::EnumDesc& FlagSettingEnum()
{
    static const comrt::EnumDesc desc{OLESTR("TaskFlagSetting"),
                                      {{OLESTR("DONT_OVERWRITE_EXISTING"), DONT_OVERWRITE_EXISTING},
                                       {OLESTR("OVERWRITE_EXISTING"), OVERWRITE_EXISTING}},
                                      {}};
    return desc;
}

// Lists the members in the order in which IJobScheduler declares them, which is also the vtable
// order. There are eleven entries but ten dispids, since the getter and setter of ComputerName
// share dispid 1. The list is built once, when JobSchedulerInterface first runs.
std::vector<comrt::MemberDesc> JobSchedulerMembers()
{
    // Keeping a plain pointer is enough, because the static behind it outlives this call and the
    // descriptors that store it.
    const auto* runType = &RunTypeEnum();
    // Each entry names its method by member pointer, so a method renamed or removed in ibrindle.h
    // stops this list from compiling. Parameter names are matched by position and must stay in
    // signature order. In AddTaskEx six required parameters come first and four optional ones
    // last, as Automation demands; a late-bound caller that omits one of these normally delivers a
    // VT_ERROR variant holding DISP_E_PARAMNOTFOUND. Job is a property with an argument, so its
    // getter takes the task name before the return value.
    return {
        PropGet<&IJobScheduler::get_ComputerName>(1, OLESTR("ComputerName"), OLESTR("Name of the Computer"),
                                                  {RetVal(OLESTR("pVal"))}),
        PropPut<&IJobScheduler::put_ComputerName>(1, OLESTR("ComputerName"), OLESTR("Name of the Computer"),
                                                  {In(OLESTR("newVal"))}),
        PropGet<&IJobScheduler::get_Job>(2, OLESTR("Job"), OLESTR("Task Object"),
                                         {In(OLESTR("bstrTaskName")), RetVal(OLESTR("pVal"))}),
        Method<&IJobScheduler::AddTask>(3, OLESTR("AddTask"),
                                        OLESTR("For adding task in the Scheduler using IJob interface"),
                                        {In(OLESTR("bstrTaskName"))}),
        Method<&IJobScheduler::AddTaskEx>(
            4, OLESTR("AddTaskEx"), OLESTR("For adding Task to Scheduler"),
            {In(OLESTR("bstrTaskName")), In(OLESTR("bstrApplicationName")), In(OLESTR("varParameters")),
             In(OLESTR("bstrUserName")), In(OLESTR("bstrPassword")), In(OLESTR("RunType"), runType),
             Optional(OLESTR("varStartTime")), Optional(OLESTR("varStartDate")), Optional(OLESTR("varEndDate")),
             Optional(OLESTR("varPeriodicity"))}),
        Method<&IJobScheduler::EditTask>(5, OLESTR("EditTask"),
                                         OLESTR("For editing task in the Scheduler using IJob interface"),
                                         {In(OLESTR("bstrTaskName")), RetVal(OLESTR("pVal"))}),
        Method<&IJobScheduler::DeleteTask>(6, OLESTR("DeleteTask"), OLESTR("For deleting the Task from the Scheduler"),
                                           {In(OLESTR("bstrTaskName")), RetVal(OLESTR("blnRetVal"))}),
        Method<&IJobScheduler::GetTasks>(7, OLESTR("GetTasks"), OLESTR("For getting list of tasks in the Scheduler"),
                                         {Out(OLESTR("pvarNumberOfTasks")), RetVal(OLESTR("pvarTasks"))}),
        Method<&IJobScheduler::StartTask>(8, OLESTR("StartTask"), OLESTR("For starting the Task in the Scheduler"),
                                          {In(OLESTR("bstrTaskName")), RetVal(OLESTR("blnRetVal"))}),
        Method<&IJobScheduler::StopTask>(9, OLESTR("StopTask"), OLESTR("For stopping the Task in the Scheduler"),
                                         {In(OLESTR("bstrTaskName")), RetVal(OLESTR("blnRetVal"))}),
        Method<&IJobScheduler::SaveTask>(10, OLESTR("SaveTask"), OLESTR("For saving the current task in the Scheduler"),
                                         {}),
    };
}

// A text property of IJob: get and put with their help texts.
template <auto Get, auto Put>
void TextProperty(std::vector<comrt::MemberDesc>& members, DISPID id, LPCOLESTR name, LPCOLESTR getHelp,
                  LPCOLESTR putHelp)
{
    // Getter and setter carry the same dispid and name, which is how Automation treats them as one
    // property; the invoke kind tells them apart. The getter goes in first because IJob declares
    // each such pair in that order.
    members.push_back(PropGet<Get>(id, name, getHelp, {RetVal(OLESTR("pVal"))}));
    // The setter's value is an input named newVal, while the getter's is a return value named
    // pVal, so the two entries cannot share one parameter list.
    members.push_back(PropPut<Put>(id, name, putHelp, {In(OLESTR("newVal"))}));
}

// Builds 31 entries under dispids 1 to 25: six read-write text properties take two entries each
// and the other nineteen members one. The order repeats the declarations in IJob, so a new method
// belongs at the same place in both. A dispid should not be reused or renumbered, because
// late-bound clients may have stored it.
std::vector<comrt::MemberDesc> JobMembers()
{
    const auto* runType = &RunTypeEnum();
    const auto* flagSetting = &FlagSettingEnum();
    // Filled step by step instead of from one braced list, since TextProperty appends two entries
    // at a time.
    std::vector<comrt::MemberDesc> m;
    // A property with an argument: a client reads Schedule with an index and receives the object.
    // EditSchedule below has the same parameters but its own dispid, 17.
    m.push_back(PropGet<&IJob::get_Schedule>(1, OLESTR("Schedule"), OLESTR("Returns a schedule object"),
                                             {In(OLESTR("lScheduleIndex")), RetVal(OLESTR("pVal"))}));
    // The template arguments fix which pair of methods is described, while the dispid and name are
    // ordinary arguments. Nothing checks that the two agree, so a copied call needs both changed.
    TextProperty<&IJob::get_Account, &IJob::put_Account>(m, 2, OLESTR("Account"),
                                                         OLESTR("For getting the Account Information"),
                                                         OLESTR("For setting the Account Information"));
    // Write-only: with a setter and no getter, a client can set the password but cannot read it
    // back through this interface. TextProperty does not fit here, as it would require a getter.
    m.push_back(PropPut<&IJob::put_Password>(3, OLESTR("Password"), OLESTR("For setting the Password"),
                                             {In(OLESTR("newVal"))}));
    TextProperty<&IJob::get_ApplicationName, &IJob::put_ApplicationName>(
        m, 4, OLESTR("ApplicationName"), OLESTR("For getting the Application Name"),
        OLESTR("For setting the Application Name"));
    TextProperty<&IJob::get_Parameters, &IJob::put_Parameters>(m, 5, OLESTR("Parameters"),
                                                               OLESTR("For getting the Parameters"),
                                                               OLESTR("For setting the Parameters"));
    TextProperty<&IJob::get_WorkingFolder, &IJob::put_WorkingFolder>(m, 6, OLESTR("WorkingFolder"),
                                                                     OLESTR("For getting the Working Folder"),
                                                                     OLESTR("For setting the Working Folder"));
    TextProperty<&IJob::get_Comment, &IJob::put_Comment>(m, 7, OLESTR("Comment"), OLESTR("For getting the Comment"),
                                                         OLESTR("For setting the Comment"));
    // This and the next three properties have a getter and no setter, so a late-bound assignment
    // to one of them finds no matching member.
    m.push_back(PropGet<&IJob::get_NextRunTime>(8, OLESTR("NextRunTime"), OLESTR("For getting the NextRunTime"),
                                                {RetVal(OLESTR("pVal"))}));
    m.push_back(PropGet<&IJob::get_LastRunTime>(9, OLESTR("LastRunTime"), OLESTR("For getting the LastRunTime"),
                                                {RetVal(OLESTR("pVal"))}));
    m.push_back(PropGet<&IJob::get_Status>(10, OLESTR("Status"), OLESTR("For getting the Status of the Job"),
                                           {RetVal(OLESTR("pVal"))}));
    // Unlike its read-only neighbours, which return strings, this getter returns a VARIANT.
    m.push_back(PropGet<&IJob::get_LastResult>(11, OLESTR("LastResult"),
                                               OLESTR("For getting the Last Result of the Job"),
                                               {RetVal(OLESTR("pVal"))}));
    // The last of the read-write text properties. It sits after LastResult because IJob declares
    // it there, not beside the other five.
    TextProperty<&IJob::get_Creator, &IJob::put_Creator>(m, 12, OLESTR("Creator"), OLESTR("For getting the Creator"),
                                                         OLESTR("For setting the Creator"));
    // Two out parameters and no return value: the caller passes two variables by reference and an
    // expression using the call yields nothing.
    m.push_back(Method<&IJob::GetMaxRunTime>(13, OLESTR("GetMaxRunTime"), OLESTR("For getting maximum run time"),
                                             {Out(OLESTR("pvarHours")), Out(OLESTR("pvarMinutes"))}));
    // Takes plain numbers where GetMaxRunTime fills variants, in the same order, hours before
    // minutes.
    m.push_back(Method<&IJob::SetMaxRunTime>(14, OLESTR("SetMaxRunTime"), OLESTR("For setting maximum run time"),
                                             {In(OLESTR("lHours")), In(OLESTR("lMinutes"))}));
    // The index of the new schedule is the call's result, so a script can pass it on to Schedule,
    // EditSchedule or DeleteSchedule.
    m.push_back(Method<&IJob::AddSchedule>(15, OLESTR("AddSchedule"), OLESTR("For adding new schedule"),
                                           {RetVal(OLESTR("pvarScheduleIndex"))}));
    // The return value stands after the optional parameters because Automation wants it last. A
    // late-bound caller never passes it, so a call with RunType alone is complete: the four
    // optional values are omitted and the index comes back as the result.
    m.push_back(Method<&IJob::AddScheduleEx>(
        16, OLESTR("AddScheduleEx"), OLESTR("For adding new schedule to existing task in the Scheduler"),
        {In(OLESTR("RunType"), runType), Optional(OLESTR("varStartTime")), Optional(OLESTR("varStartDate")),
         Optional(OLESTR("varEndDate")), Optional(OLESTR("varPeriodicity")), RetVal(OLESTR("pvarScheduleIndex"))}));
    m.push_back(Method<&IJob::EditSchedule>(17, OLESTR("EditSchedule"), OLESTR("For editing the schedule"),
                                            {In(OLESTR("lScheduleIndex")), RetVal(OLESTR("pVal"))}));
    // The outcome comes back as a LONG result besides the HRESULT, the same form DeleteTask,
    // StartTask and StopTask use in IJobScheduler.
    m.push_back(Method<&IJob::DeleteSchedule>(
        18, OLESTR("DeleteSchedule"), OLESTR("For deleting a schedule in the existing task in the Scheduler"),
        {In(OLESTR("lScheduleIndex")), RetVal(OLESTR("blnRetVal"))}));
    // The count is an out parameter and the list is the result, the pattern of GetTasks and
    // GetPermissions.
    m.push_back(Method<&IJob::GetSchedules>(
        19, OLESTR("GetSchedules"), OLESTR("For getting the Schedule assigned for the Task in the Scheduler"),
        {Out(OLESTR("pvarNumberOfSchedules")), RetVal(OLESTR("pvarSchedules"))}));
    m.push_back(Method<&IJob::GetPermissions>(20, OLESTR("GetPermissions"), OLESTR("For getting the permissions"),
                                              {Out(OLESTR("pvarNumberOfPermissions")),
                                               RetVal(OLESTR("pvarPermissions"))}));
    // Setting and reading are not mirror images: SetFlags takes one string and a TaskFlagSetting,
    // while GetFlags fills two separate variants, enabled before disabled.
    m.push_back(Method<&IJob::SetFlags>(21, OLESTR("SetFlags"), OLESTR("For setting the Flags"),
                                        {In(OLESTR("bstrFlags")), In(OLESTR("FlagSetting"), flagSetting)}));
    m.push_back(Method<&IJob::GetFlags>(22, OLESTR("GetFlags"), OLESTR("For getting the Flags"),
                                        {Out(OLESTR("pvarEnabledFlags")), Out(OLESTR("pvarDisabledFlags"))}));
    // Here the setter precedes the getter, the reverse of the MaxRunTime pair, and the dispids
    // follow that: 23 sets and 24 gets.
    m.push_back(Method<&IJob::SetTaskIdleTime>(23, OLESTR("SetTaskIdleTime"), OLESTR("For setting the IdleTime"),
                                               {In(OLESTR("lIdleWait")), In(OLESTR("lMaximumWait"))}));
    m.push_back(Method<&IJob::GetTaskIdleTime>(24, OLESTR("GetTaskIdleTime"), OLESTR("For getting the IdleTime"),
                                               {Out(OLESTR("pvarIdleWait")), Out(OLESTR("pvarMaximumWait"))}));
    m.push_back(Method<&IJob::GetLastRunStatus>(
        25, OLESTR("GetLastRunStatus"), OLESTR("For getting the Last Result Status and description of the Job"),
        {Out(OLESTR("pvarStatus")), Out(OLESTR("pvarStatusDescription"))}));
    return m;
}

// Builds 18 entries under dispids 1 to 14: four read-write properties with two entries each, then
// five Get methods and five Set methods. The Set methods follow as a block, so a setter's dispid
// is its getter's plus five; GetWeekInfo is 6 and SetWeekInfo is 11.
std::vector<comrt::MemberDesc> ScheduleMembers()
{
    const auto* runType = &RunTypeEnum();
    const auto* week = &WeekEnum();
    const auto* weekDays = &WeekDaysEnum();
    const auto* repeat = &RepeatFlagEnum();
    // GetRepeatTask and SetRepeatTask differ in parameter order: the getter gives interval,
    // duration, flag, the setter takes duration, interval, flag. That matches ISchedule, and these
    // names are what shows a client the difference, so they must not be reordered for symmetry.
    return {
        PropGet<&ISchedule::get_ScheduleType>(1, OLESTR("ScheduleType"), OLESTR("For getting schedule type"),
                                              {RetVal(OLESTR("pVal"))}),
        PropPut<&ISchedule::put_ScheduleType>(1, OLESTR("ScheduleType"), OLESTR("For setting schedule type"),
                                              {In(OLESTR("newVal"), runType)}),
        PropGet<&ISchedule::get_StartTime>(2, OLESTR("StartTime"), OLESTR("For getting the StartTime for the Task"),
                                           {RetVal(OLESTR("pVal"))}),
        PropPut<&ISchedule::put_StartTime>(2, OLESTR("StartTime"), OLESTR("For setting the StartTime for the Task"),
                                           {In(OLESTR("newVal"))}),
        PropGet<&ISchedule::get_StartDate>(3, OLESTR("StartDate"), OLESTR("For getting the StartDate for the Task"),
                                           {RetVal(OLESTR("pVal"))}),
        PropPut<&ISchedule::put_StartDate>(3, OLESTR("StartDate"), OLESTR("For setting the StartDate for the Task"),
                                           {In(OLESTR("newVal"))}),
        PropGet<&ISchedule::get_EndDate>(4, OLESTR("EndDate"), OLESTR("For getting the EndDate for the Task"),
                                         {RetVal(OLESTR("pVal"))}),
        PropPut<&ISchedule::put_EndDate>(4, OLESTR("EndDate"), OLESTR("For setting the EndDate for the Task"),
                                         {In(OLESTR("newVal"))}),
        Method<&ISchedule::GetDaysInterval>(5, OLESTR("GetDaysInterval"), OLESTR("For getting the Days Interval"),
                                            {Out(OLESTR("pvarDaysInterval"))}),
        Method<&ISchedule::GetWeekInfo>(6, OLESTR("GetWeekInfo"), OLESTR("For getting the Week Interval and WeekDays"),
                                        {Out(OLESTR("pvarWeeksInterval")), Out(OLESTR("pvarWeekDays"))}),
        Method<&ISchedule::GetMonthlyDateInfo>(7, OLESTR("GetMonthlyDateInfo"),
                                               OLESTR("For getting the MonthlyDate Information"),
                                               {Out(OLESTR("pvarDay")), Out(OLESTR("pvarMonths"))}),
        Method<&ISchedule::GetMonthlyDOWInfo>(
            8, OLESTR("GetMonthlyDOWInfo"), OLESTR("For getting the MonthlyDOW Information"),
            {Out(OLESTR("pvarWeek")), Out(OLESTR("pvarWeekDay")), Out(OLESTR("pvarMonths"))}),
        Method<&ISchedule::GetRepeatTask>(
            9, OLESTR("GetRepeatTask"), OLESTR("For getting the Repeat Interval"),
            {Out(OLESTR("pvarInterval")), Out(OLESTR("pvarDuration")), Out(OLESTR("pvarRepeatFlag"))}),
        Method<&ISchedule::SetDaysInterval>(10, OLESTR("SetDaysInterval"), OLESTR("For setting the Days Interval"),
                                            {In(OLESTR("lDaysInterval"))}),
        Method<&ISchedule::SetWeekInfo>(11, OLESTR("SetWeekInfo"), OLESTR("For setting the Week Interval and WeekDays"),
                                        {In(OLESTR("lWeeksInterval")), In(OLESTR("bstrWeekDays"))}),
        Method<&ISchedule::SetMonthlyDateInfo>(12, OLESTR("SetMonthlyDateInfo"),
                                               OLESTR("For setting the MonthlyDate Information"),
                                               {In(OLESTR("lDay")), In(OLESTR("bstrMonths"))}),
        Method<&ISchedule::SetMonthlyDOWInfo>(
            13, OLESTR("SetMonthlyDOWInfo"), OLESTR("For setting the MonthlyDOW Information"),
            {In(OLESTR("Week"), week), In(OLESTR("WeekDay"), weekDays), In(OLESTR("bstrMonths"))}),
        Method<&ISchedule::SetRepeatTask>(
            14, OLESTR("SetRepeatTask"), OLESTR("For setting the Repeat Interval"),
            {In(OLESTR("lMinutesDuration")), In(OLESTR("lMinutesInterval")), In(OLESTR("Flag"), repeat)}),
    };
}

// FCANCREATE marks this as the class a client may create itself; the other two classes carry no
// flags. Asking for the interface inside the initialiser builds it first, and as statics are
// destroyed in reverse order it also outlives this descriptor.
const comrt::CoClassDesc& JobSchedulerClass()
{
    static const comrt::CoClassDesc desc{CLSID_JobScheduler, OLESTR("JobScheduler"), OLESTR("JobScheduler Class"),
                                         TYPEFLAG_FCANCREATE, &JobSchedulerInterface()};
    return desc;
}

// Flags of 0 leave out FCANCREATE: clients get a Job as an object handed out by IJobScheduler,
// through Job or EditTask.
const comrt::CoClassDesc& JobClass()
{
    static const comrt::CoClassDesc desc{CLSID_Job, OLESTR("Job"), OLESTR("Job Class"), 0, &JobInterface()};
    return desc;
}

// Not creatable either; a Schedule is reached from IJob through its Schedule property or
// EditSchedule.
const comrt::CoClassDesc& ScheduleClass()
{
    static const comrt::CoClassDesc desc{CLSID_Schedule, OLESTR("Schedule"), OLESTR("Schedule Class"), 0,
                                         &ScheduleInterface()};
    return desc;
}

}  // namespace

// The first call builds the member list and, through it, the run type enumeration. If that throws,
// for instance when memory runs out, the static stays unbuilt and the next call tries again.
// Concurrent first calls wait for one another.
const comrt::InterfaceDesc& JobSchedulerInterface()
{
    static const comrt::InterfaceDesc desc{IID_IJobScheduler, OLESTR("IJobScheduler"), OLESTR("IJobScheduler Interface"),
                                           kDualFlags, JobSchedulerMembers()};
    return desc;
}

// Building this one also builds the run type and flag setting enumerations.
const comrt::InterfaceDesc& JobInterface()
{
    static const comrt::InterfaceDesc desc{IID_IJob, OLESTR("IJob"), OLESTR("IJob Interface"), kDualFlags,
                                           JobMembers()};
    return desc;
}

// Building this one also builds four enumerations: run type, week, week days and repeat flag.
const comrt::InterfaceDesc& ScheduleInterface()
{
    static const comrt::InterfaceDesc desc{IID_ISchedule, OLESTR("ISchedule"), OLESTR("ISchedule Interface"),
                                           kDualFlags, ScheduleMembers()};
    return desc;
}

// The root of the graph: the first call builds whatever descriptors do not exist yet. A new
// enumeration, interface or class must be entered in its list here, even when a member already
// points to it.
const comrt::TypeLibDesc& BrindleTypeLib()
{
    // The numbers 1 and 3 are the major and minor version and are repeated in the text "Brindle
    // 1.3 Type Library"; the two must change together.
    static const comrt::TypeLibDesc desc{
        LIBID_Brindle,
        OLESTR("Brindle"),
        OLESTR("Brindle 1.3 Type Library"),
        1,
        3,
        {&RunTypeEnum(), &WeekEnum(), &WeekDaysEnum(), &RepeatFlagEnum(), &PeriodicityEnum(), &FlagSettingEnum()},
        {&JobSchedulerInterface(), &JobInterface(), &ScheduleInterface()},
        {&JobSchedulerClass(), &JobClass(), &ScheduleClass()}};
    return desc;
}

}  // namespace brindle
