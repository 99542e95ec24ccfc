#include "corvane_typelib.h"

#include "imirelinfo.h"

namespace corvane {

using comrt::In;
using comrt::Method;
using comrt::OptionalUI4;
using comrt::Out;
using comrt::PropPut;
using comrt::PropPutRef;
using comrt::RetVal;

const comrt::EnumDesc& ScanOptionEnum()
{
    static const comrt::EnumDesc desc{u"enumSCANOPTION",
                                      {{u"ALLSERVERS", ALLSERVERS},
                                       {u"SELECTEDSERVERS", SELECTEDSERVERS},
                                       {u"SELECTED_SERVERS_FROM_SCAN_PROFILE", SELECTED_SERVERS_FROM_SCAN_PROFILE}},
                                      {}};
    return desc;
}

const comrt::EnumDesc& ObjectTypeEnum()
{
    static const comrt::EnumDesc desc{u"enumOBJECTTYPE", {{u"ALL", ALL}, {u"FOLDERS", FOLDERS}, {u"FILES", FILES}}, {}};
    return desc;
}

namespace {

// The members in interface order.  Dispid 4 is not assigned.
std::vector<comrt::MemberDesc> MirelInfoMembers()
{
    const auto* scanOption = &ScanOptionEnum();
    const auto* objectType = &ObjectTypeEnum();
    return {
        Method<&IMirelInfo::GetDomainList>(1, u"GetDomainList", u"method GetDomainList", {In(u"lptszDbName")}),
        Method<&IMirelInfo::GetComputersInDomain>(
            2, u"GetComputersInDomain", u"method GetComputersInDomain",
            {In(u"lptszDomainName"), In(u"lptszDbName"), OptionalUI4(u"dwFilter", 0), RetVal(u"lRecCount")}),
        Method<&IMirelInfo::GetDomainDetails>(
            3, u"GetDomainDetails", u"method GetDomainDetails",
            {In(u"lptszDomainName"), In(u"lptszUserName"), In(u"lptszPassword"), In(u"lptszReportType"),
             In(u"lptszDbName"), In(u"ScanOption", scanOption), In(u"lptszScanProfileName")}),
        Method<&IMirelInfo::GetEventDetails>(
            5, u"GetEventDetails", u"method GetEventDetails",
            {In(u"lptszServerName"), In(u"lptszEventType"), In(u"lptszDbName"), In(u"lptszEventLogFile")}),
        Method<&IMirelInfo::GetResourceDetails>(6, u"GetResourceDetails", u"method GetResourceDetails",
                                                {In(u"lptszServerName"), In(u"bstrUserName"), In(u"bstrPassword"),
                                                 In(u"lptszResourceType"), In(u"lptszDbName")}),
        Method<&IMirelInfo::GetServiceDetails>(7, u"GetServiceDetails", u"method GetServiceDetails",
                                               {In(u"lptszServerName"), In(u"lptszServiceType"), In(u"lptszDbName")}),
        Method<&IMirelInfo::GetApplicationDetails>(
            8, u"GetApplicationDetails", u"method GetApplicationDetails",
            {In(u"lptszServerName"), In(u"lptszApplicationType"), In(u"lptszDbName")}),
        PropPut<&IMirelInfo::put_ErrorLogFileName>(9, u"ErrorLogFileName", u"property ErrorLogFileName",
                                                   {In(u"newVal")}),
        Method<&IMirelInfo::GetUserDetails>(
            10, u"GetUserDetails", u"method GetUserDetails",
            {In(u"lptszServerName"), In(u"lptszReportType"), In(u"lptszDbName"), In(u"lptszDomainName")}),
        Method<&IMirelInfo::GetPolicyDetails>(11, u"GetPolicyDetails", u"method GetPolicyDetails",
                                              {In(u"lptszServerName"), In(u"lptszReportType"), In(u"lptszDbName")}),
        PropPut<&IMirelInfo::put_bstrInteractive>(12, u"bstrInteractive", u"property bstrInteractive", {In(u"newVal")}),
        Method<&IMirelInfo::GetOS>(13, u"GetOS", u"method GetOS", {In(u"lptszComputerName"), RetVal(u"lptszOSName")}),
        Method<&IMirelInfo::GetSystemDetails>(14, u"GetSystemDetails", u"method GetSystemDetails",
                                              {In(u"lptszServerName"), In(u"lptszResourceType"), In(u"lptszDbName")}),
        Method<&IMirelInfo::GetRegistryInfo>(15, u"GetRegistryInfo", u"method GetRegistryInfo",
                                             {In(u"lptszDomainName"), In(u"lptszServerName"), In(u"lptszReportType"),
                                              In(u"lptszDbName"), In(u"lptszRegDisplayType")}),
        Method<&IMirelInfo::EnumRegistryKey>(
            16, u"EnumRegistryKey", u"method EnumRegistryKey",
            {In(u"lptszServerName"), In(u"lptszRegPath"), In(u"lptszDbName"), In(u"lptszRegDisplayType")}),
        Method<&IMirelInfo::GetSharesInComputer>(
            17, u"GetSharesInComputer", u"method GetSharesInComputer",
            {In(u"lptszServerName"), In(u"bstrUserName"), In(u"bstrPassowrd"), In(u"lptszDbName")}),
        Method<&IMirelInfo::GetFolderDetails>(
            18, u"GetFolderDetails", u"method GetFolderDetails",
            {In(u"lptszServerName"), In(u"lptszReportType"), In(u"lptszShares"), In(u"lptszListOption"),
             In(u"enumOBJECTTYPE", objectType), In(u"bEnumSubFolder"), In(u"lSubFolderLevel"),
             In(u"bHideIdenticalPermissions"), In(u"lptszDbName")}),
        PropPut<&IMirelInfo::put_WindowHWND>(19, u"WindowHWND", u"property WindowHWND", {In(u"newVal")}),
        Method<&IMirelInfo::EnumerateObjects>(20, u"EnumerateObjects", u"method EnumerateObjects",
                                              {In(u"lptszServerName"), In(u"lptszReportType"), In(u"lptszDbName")}),
        Method<&IMirelInfo::GetFileDetails>(
            21, u"GetFileDetails", u"method GetFileDetails",
            {In(u"lptszServerName"), In(u"lptszReportType"), In(u"lptszShares"), In(u"bEnumSubFolder"),
             In(u"lSubFolderLevel"), In(u"bHideIdenticalPermissions"), In(u"lptszDbName")}),
        Method<&IMirelInfo::GetNETBIOSName>(
            22, u"GetNETBIOSName", u"method GetNETBIOSName",
            {In(u"bstrServerName"), In(u"bstrUserName"), In(u"bstrPassword"), In(u"bShowConnectAsDlg"),
             Out(u"bstrNetbiosComputerName"), Out(u"bstrNetbiosDomainName"), Out(u"bstrErrorDescription"),
             RetVal(u"lErrorCode")}),
        Method<&IMirelInfo::GetRasInfo>(23, u"GetRasInfo", u"method GetRasInfo",
                                        {In(u"lptszServerName"), In(u"lptszReportType"), In(u"lptszDbName")}),
        Method<&IMirelInfo::GetComputersInDomainx>(
            24, u"GetComputersInDomainx", u"method GetComputersInDomainx",
            {In(u"lptszDomainName"), In(u"lptszDbName"), OptionalUI4(u"dwFilter", 0), RetVal(u"lRecCount")}),
        Method<&IMirelInfo::GetDomainListx>(25, u"GetDomainListx", u"method GetDomainListx", {In(u"lptszDbName")}),
        Method<&IMirelInfo::Connect>(26, u"Connect", u"method Connect", {In(u"Servername")}),
        PropPut<&IMirelInfo::put_IsSpecial>(27, u"IsSpecial", u"property IsSpecial", {In(u"newVal")}),
        PropPut<&IMirelInfo::put_IsMDB>(28, u"IsMDB", u"property IsMDB", {In(u"newVal")}),
        PropPutRef<&IMirelInfo::putref_rsSQLConnct>(29, u"rsSQLConnct", u"property rsSQLConnct", {In(u"newVal")}),
        PropPutRef<&IMirelInfo::putref_rsSQLConSec>(30, u"rsSQLConSec", u"property rsSQLConSec", {In(u"newVal")}),
        PropPutRef<&IMirelInfo::putref_rsShareothers>(31, u"rsShareothers", u"property rsShareothers", {In(u"newVal")}),
        PropPutRef<&IMirelInfo::putref_rsStatus>(32, u"rsStatus", u"property rsStatus", {In(u"newVal")}),
        PropPutRef<&IMirelInfo::putref_rsErrorInfo>(33, u"rsErrorInfo", u"property rsErrorInfo", {In(u"newVal")}),
        PropPutRef<&IMirelInfo::putref_rsEnumeration>(34, u"rsEnumeration", u"property rsEnumeration", {In(u"newVal")}),
        PropPutRef<&IMirelInfo::putref_Servername>(35, u"Servername", u"property ServerName", {In(u"newVal")}),
        PropPutRef<&IMirelInfo::putref_varServers>(36, u"varServers", u"property varServers", {In(u"newVal")}),
        Method<&IMirelInfo::EnumerateObjectsEx>(37, u"EnumerateObjectsEx", u"method EnumerateObjectsEx",
                                                {In(u"lptszServerName"), In(u"lptszReportType"), In(u"lptszDbName"),
                                                 In(u"lptszUserName"), In(u"lptszPassword")}),
    };
}

const comrt::CoClassDesc& MirelInfoClass()
{
    static const comrt::CoClassDesc desc{CLSID_MirelInfo, u"MirelInfo", u"MirelInfo Class", TYPEFLAG_FCANCREATE,
                                         &MirelInfoInterface()};
    return desc;
}

}  // namespace

const comrt::InterfaceDesc& MirelInfoInterface()
{
    static const comrt::InterfaceDesc desc{IID_IMirelInfo, u"IMirelInfo", u"IMirelInfo Interface",
                                           TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE,
                                           MirelInfoMembers()};
    return desc;
}

const comrt::TypeLibDesc& CorvaneTypeLib()
{
    static const comrt::TypeLibDesc desc{LIBID_CorvaneLib,
                                         u"CorvaneLib",
                                         u"Corvane 1.0 Type Library",
                                         1,
                                         0,
                                         {&ScanOptionEnum(), &ObjectTypeEnum()},
                                         {&MirelInfoInterface()},
                                         {&MirelInfoClass()}};
    return desc;
}

}  // namespace corvane
