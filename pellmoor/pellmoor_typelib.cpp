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

std::vector<comrt::MemberDesc> ScanProfileHelperMembers()
{
    return {
        PropGet<&IScanProfileHelper::get_ErrorLogFileName>(1, u"ErrorLogFileName", u"property ErrorLogFileName",
                                                           {RetVal(u"pVal")}),
        PropPut<&IScanProfileHelper::put_ErrorLogFileName>(1, u"ErrorLogFileName", u"property ErrorLogFileName",
                                                           {In(u"newVal")}),
        Method<&IScanProfileHelper::GetComputerList>(2, u"GetComputerList",
                                                     u"Returns the list of computers based on OS Type",
                                                     {In(u"bstrDomainName"), Out(u"pvarEntriesRead"),
                                                      Out(u"pvarComputers"), In(u"dwOSType"), RetVal(u"pbSuccess")}),
        Method<&IScanProfileHelper::GetDomainList>(
            3, u"GetDomainList", u"Returns the list of domains",
            {Out(u"pvarDomains"), Out(u"pvarEntriesRead"), RetVal(u"pbSuccess")}),
    };
}

const comrt::CoClassDesc& ScanProfileHelperClass()
{
    static const comrt::CoClassDesc desc{CLSID_ScanProfileHelper, u"ScanProfileHelper", u"ScanProfileHelper Class",
                                         TYPEFLAG_FCANCREATE, &ScanProfileHelperInterface()};
    return desc;
}

}  // namespace

const comrt::InterfaceDesc& ScanProfileHelperInterface()
{
    static const comrt::InterfaceDesc desc{
        IID_IScanProfileHelper, u"IScanProfileHelper", u"IScanProfileHelper Interface",
        TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE, ScanProfileHelperMembers()};
    return desc;
}

const comrt::TypeLibDesc& PellmoorTypeLib()
{
    static const comrt::TypeLibDesc desc{LIBID_PellmoorLib,
                                         u"PellmoorLib",
                                         u"Pellmoor 1.0 Type Library",
                                         1,
                                         0,
                                         {},
                                         {&ScanProfileHelperInterface()},
                                         {&ScanProfileHelperClass()}};
    return desc;
}

}  // namespace pellmoor
