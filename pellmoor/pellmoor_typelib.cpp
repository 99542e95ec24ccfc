/*
 * Describes the automation interface as data that dispatch and registration can read. Each member
 * entry joins a dispid and its names to a member pointer of IScanProfileHelper, and the library at
 * the root refers to the interface and the class by address. The descriptions are function-local
 * statics built on first use, so those addresses stay valid and no order of initialisation has to
 * be arranged.
 */
#include "pellmoor/pellmoor_typelib.h"

#include "pellmoor/iscan_profile_helper.h"

namespace pellmoor {

using comrt::In;
using comrt::Method;
using comrt::Out;
using comrt::PropGet;
using comrt::PropPut;
using comrt::RetVal;

namespace {

// The getter and the setter share dispid 1 because they form one property; the kind of call tells
// them apart. Names follow the order of the C++ parameters, and the RetVal one becomes the call's
// result. Clients may have dispids compiled in, so a published number must not change.
std::vector<comrt::MemberDesc> ScanProfileHelperMembers()
{
    return {
        PropGet<&IScanProfileHelper::get_ErrorLogFileName>(
            1, OLESTR("ErrorLogFileName"), OLESTR("property ErrorLogFileName"), {RetVal(OLESTR("pVal"))}),
        PropPut<&IScanProfileHelper::put_ErrorLogFileName>(1, OLESTR("ErrorLogFileName"),
                                                           OLESTR("property ErrorLogFileName"), {In(OLESTR("newVal"))}),
        Method<&IScanProfileHelper::GetComputerList>(
            2, OLESTR("GetComputerList"), OLESTR("Returns the list of computers based on OS Type"),
            {In(OLESTR("bstrDomainName")), Out(OLESTR("pvarEntriesRead")), Out(OLESTR("pvarComputers")),
             In(OLESTR("dwOSType")), RetVal(OLESTR("pbSuccess"))}),
        Method<&IScanProfileHelper::GetDomainList>(
            3, OLESTR("GetDomainList"), OLESTR("Returns the list of domains"),
            {Out(OLESTR("pvarDomains")), Out(OLESTR("pvarEntriesRead")), RetVal(OLESTR("pbSuccess"))}),
    };
}

const comrt::CoClassDesc& ScanProfileHelperClass()
{
    // The flag tells clients that they can create the class themselves.
    static const comrt::CoClassDesc desc{CLSID_ScanProfileHelper, OLESTR("ScanProfileHelper"),
                                         OLESTR("ScanProfileHelper Class"), TYPEFLAG_FCANCREATE,
                                         &ScanProfileHelperInterface()};
    return desc;
}

}  // namespace

const comrt::InterfaceDesc& ScanProfileHelperInterface()
{
    // Dual means that clients may call through the vtable or through IDispatch, so both routes
    // must agree on the signatures.
    static const comrt::InterfaceDesc desc{
        IID_IScanProfileHelper, OLESTR("IScanProfileHelper"), OLESTR("IScanProfileHelper Interface"),
        TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE, ScanProfileHelperMembers()};
    return desc;
}

const comrt::TypeLibDesc& PellmoorTypeLib()
{
    // The first empty list is the place for enumerations, and this library has none.
    static const comrt::TypeLibDesc desc{LIBID_PellmoorLib,
                                         OLESTR("PellmoorLib"),
                                         OLESTR("Pellmoor 1.0 Type Library"),
                                         1,
                                         0,
                                         {},
                                         {&ScanProfileHelperInterface()},
                                         {&ScanProfileHelperClass()}};
    return desc;
}

}  // namespace pellmoor
