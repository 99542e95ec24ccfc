/*
 * Builds the description of the automation interface as linked tables: the library points to the
 * enumerations, the interface and the class, the class points to the interface, and the
 * interface's members point to the enumerations they take. Each table is a function-local static,
 * created on the first call and then handed out by reference, so the pointers between them stay
 * valid and the order in which callers ask does not matter. The calls run in one direction only; a
 * table that asked for one further up would re-enter an initialisation still in progress.
 */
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

// The names are what a host sees in the library, while the numbers come from the C++ enumerators,
// so the two cannot drift apart when a value changes. A new enumerator has to be added here by
// hand; otherwise it exists for C++ only.
const comrt::EnumDesc& ScanOptionEnum()
{
    // One object for the whole run: the library and the ScanOption parameter of GetDomainDetails
    // both hold its address, so it must not become a temporary or a copy for each call.
    static const comrt::EnumDesc desc{
        OLESTR("enumSCANOPTION"),
        {{OLESTR("ALLSERVERS"), ALLSERVERS},
         {OLESTR("SELECTEDSERVERS"), SELECTEDSERVERS},
         {OLESTR("SELECTED_SERVERS_FROM_SCAN_PROFILE"), SELECTED_SERVERS_FROM_SCAN_PROFILE}},
        {}};
    return desc;
}

// Works like ScanOptionEnum. ALL, FOLDERS and FILES are 0, 1 and 2, and GetFolderDetails is the
// member whose parameter refers to this table.
const comrt::EnumDesc& ObjectTypeEnum()
{
    static const comrt::EnumDesc desc{
        OLESTR("enumOBJECTTYPE"), {{OLESTR("ALL"), ALL}, {OLESTR("FOLDERS"), FOLDERS}, {OLESTR("FILES"), FILES}}, {}};
    return desc;
}

namespace {

// The members in interface order.  Dispid 4 is not assigned.
std::vector<comrt::MemberDesc> MirelInfoMembers()
{
    // Fetched once and handed to In() for the parameters with an enumeration type. Without that
    // second argument, In() is given just a name and no link to the table of permitted names.
    const auto* scanOption = &ScanOptionEnum();
    const auto* objectType = &ObjectTypeEnum();
    // Each entry ties a C++ method to the dispid, name and help string that a host sees.
    // Late-bound hosts may have stored the dispids, so an existing number must neither change nor
    // be used again; a new member takes the next free one, 38, at the end. Position and dispid
    // differ from the fourth entry on: GetEventDetails is fourth with dispid 5, and
    // EnumerateObjectsEx is thirty-sixth with 37. The names in braces follow the C++ parameter
    // order. They are visible to hosts that pass arguments by name, so spellings such as
    // bstrPassowrd have to stay. OptionalUI4 supplies 0 when dwFilter is left out.
    return {
        Method<&IMirelInfo::GetDomainList>(1, OLESTR("GetDomainList"), OLESTR("method GetDomainList"),
                                           {In(OLESTR("lptszDbName"))}),
        Method<&IMirelInfo::GetComputersInDomain>(2, OLESTR("GetComputersInDomain"),
                                                  OLESTR("method GetComputersInDomain"),
                                                  {In(OLESTR("lptszDomainName")), In(OLESTR("lptszDbName")),
                                                   OptionalUI4(OLESTR("dwFilter"), 0), RetVal(OLESTR("lRecCount"))}),
        Method<&IMirelInfo::GetDomainDetails>(
            3, OLESTR("GetDomainDetails"), OLESTR("method GetDomainDetails"),
            {In(OLESTR("lptszDomainName")), In(OLESTR("lptszUserName")), In(OLESTR("lptszPassword")),
             In(OLESTR("lptszReportType")), In(OLESTR("lptszDbName")), In(OLESTR("ScanOption"), scanOption),
             In(OLESTR("lptszScanProfileName"))}),
        Method<&IMirelInfo::GetEventDetails>(5, OLESTR("GetEventDetails"), OLESTR("method GetEventDetails"),
                                             {In(OLESTR("lptszServerName")), In(OLESTR("lptszEventType")),
                                              In(OLESTR("lptszDbName")), In(OLESTR("lptszEventLogFile"))}),
        Method<&IMirelInfo::GetResourceDetails>(
            6, OLESTR("GetResourceDetails"), OLESTR("method GetResourceDetails"),
            {In(OLESTR("lptszServerName")), In(OLESTR("bstrUserName")), In(OLESTR("bstrPassword")),
             In(OLESTR("lptszResourceType")), In(OLESTR("lptszDbName"))}),
        Method<&IMirelInfo::GetServiceDetails>(
            7, OLESTR("GetServiceDetails"), OLESTR("method GetServiceDetails"),
            {In(OLESTR("lptszServerName")), In(OLESTR("lptszServiceType")), In(OLESTR("lptszDbName"))}),
        Method<&IMirelInfo::GetApplicationDetails>(
            8, OLESTR("GetApplicationDetails"), OLESTR("method GetApplicationDetails"),
            {In(OLESTR("lptszServerName")), In(OLESTR("lptszApplicationType")), In(OLESTR("lptszDbName"))}),
        PropPut<&IMirelInfo::put_ErrorLogFileName>(9, OLESTR("ErrorLogFileName"), OLESTR("property ErrorLogFileName"),
                                                   {In(OLESTR("newVal"))}),
        Method<&IMirelInfo::GetUserDetails>(10, OLESTR("GetUserDetails"), OLESTR("method GetUserDetails"),
                                            {In(OLESTR("lptszServerName")), In(OLESTR("lptszReportType")),
                                             In(OLESTR("lptszDbName")), In(OLESTR("lptszDomainName"))}),
        Method<&IMirelInfo::GetPolicyDetails>(
            11, OLESTR("GetPolicyDetails"), OLESTR("method GetPolicyDetails"),
            {In(OLESTR("lptszServerName")), In(OLESTR("lptszReportType")), In(OLESTR("lptszDbName"))}),
        PropPut<&IMirelInfo::put_bstrInteractive>(12, OLESTR("bstrInteractive"), OLESTR("property bstrInteractive"),
                                                  {In(OLESTR("newVal"))}),
        Method<&IMirelInfo::GetOS>(13, OLESTR("GetOS"), OLESTR("method GetOS"),
                                   {In(OLESTR("lptszComputerName")), RetVal(OLESTR("lptszOSName"))}),
        Method<&IMirelInfo::GetSystemDetails>(
            14, OLESTR("GetSystemDetails"), OLESTR("method GetSystemDetails"),
            {In(OLESTR("lptszServerName")), In(OLESTR("lptszResourceType")), In(OLESTR("lptszDbName"))}),
        Method<&IMirelInfo::GetRegistryInfo>(
            15, OLESTR("GetRegistryInfo"), OLESTR("method GetRegistryInfo"),
            {In(OLESTR("lptszDomainName")), In(OLESTR("lptszServerName")), In(OLESTR("lptszReportType")),
             In(OLESTR("lptszDbName")), In(OLESTR("lptszRegDisplayType"))}),
        Method<&IMirelInfo::EnumRegistryKey>(16, OLESTR("EnumRegistryKey"), OLESTR("method EnumRegistryKey"),
                                             {In(OLESTR("lptszServerName")), In(OLESTR("lptszRegPath")),
                                              In(OLESTR("lptszDbName")), In(OLESTR("lptszRegDisplayType"))}),
        Method<&IMirelInfo::GetSharesInComputer>(17, OLESTR("GetSharesInComputer"),
                                                 OLESTR("method GetSharesInComputer"),
                                                 {In(OLESTR("lptszServerName")), In(OLESTR("bstrUserName")),
                                                  In(OLESTR("bstrPassowrd")), In(OLESTR("lptszDbName"))}),
        Method<&IMirelInfo::GetFolderDetails>(
            18, OLESTR("GetFolderDetails"), OLESTR("method GetFolderDetails"),
            {In(OLESTR("lptszServerName")), In(OLESTR("lptszReportType")), In(OLESTR("lptszShares")),
             In(OLESTR("lptszListOption")), In(OLESTR("enumOBJECTTYPE"), objectType), In(OLESTR("bEnumSubFolder")),
             In(OLESTR("lSubFolderLevel")), In(OLESTR("bHideIdenticalPermissions")), In(OLESTR("lptszDbName"))}),
        PropPut<&IMirelInfo::put_WindowHWND>(19, OLESTR("WindowHWND"), OLESTR("property WindowHWND"),
                                             {In(OLESTR("newVal"))}),
        Method<&IMirelInfo::EnumerateObjects>(
            20, OLESTR("EnumerateObjects"), OLESTR("method EnumerateObjects"),
            {In(OLESTR("lptszServerName")), In(OLESTR("lptszReportType")), In(OLESTR("lptszDbName"))}),
        Method<&IMirelInfo::GetFileDetails>(
            21, OLESTR("GetFileDetails"), OLESTR("method GetFileDetails"),
            {In(OLESTR("lptszServerName")), In(OLESTR("lptszReportType")), In(OLESTR("lptszShares")),
             In(OLESTR("bEnumSubFolder")), In(OLESTR("lSubFolderLevel")), In(OLESTR("bHideIdenticalPermissions")),
             In(OLESTR("lptszDbName"))}),
        Method<&IMirelInfo::GetNETBIOSName>(
            22, OLESTR("GetNETBIOSName"), OLESTR("method GetNETBIOSName"),
            {In(OLESTR("bstrServerName")), In(OLESTR("bstrUserName")), In(OLESTR("bstrPassword")),
             In(OLESTR("bShowConnectAsDlg")), Out(OLESTR("bstrNetbiosComputerName")),
             Out(OLESTR("bstrNetbiosDomainName")), Out(OLESTR("bstrErrorDescription")), RetVal(OLESTR("lErrorCode"))}),
        Method<&IMirelInfo::GetRasInfo>(
            23, OLESTR("GetRasInfo"), OLESTR("method GetRasInfo"),
            {In(OLESTR("lptszServerName")), In(OLESTR("lptszReportType")), In(OLESTR("lptszDbName"))}),
        Method<&IMirelInfo::GetComputersInDomainx>(24, OLESTR("GetComputersInDomainx"),
                                                   OLESTR("method GetComputersInDomainx"),
                                                   {In(OLESTR("lptszDomainName")), In(OLESTR("lptszDbName")),
                                                    OptionalUI4(OLESTR("dwFilter"), 0), RetVal(OLESTR("lRecCount"))}),
        Method<&IMirelInfo::GetDomainListx>(25, OLESTR("GetDomainListx"), OLESTR("method GetDomainListx"),
                                            {In(OLESTR("lptszDbName"))}),
        Method<&IMirelInfo::Connect>(26, OLESTR("Connect"), OLESTR("method Connect"), {In(OLESTR("Servername"))}),
        PropPut<&IMirelInfo::put_IsSpecial>(27, OLESTR("IsSpecial"), OLESTR("property IsSpecial"),
                                            {In(OLESTR("newVal"))}),
        PropPut<&IMirelInfo::put_IsMDB>(28, OLESTR("IsMDB"), OLESTR("property IsMDB"), {In(OLESTR("newVal"))}),
        PropPutRef<&IMirelInfo::putref_rsSQLConnct>(29, OLESTR("rsSQLConnct"), OLESTR("property rsSQLConnct"),
                                                    {In(OLESTR("newVal"))}),
        PropPutRef<&IMirelInfo::putref_rsSQLConSec>(30, OLESTR("rsSQLConSec"), OLESTR("property rsSQLConSec"),
                                                    {In(OLESTR("newVal"))}),
        PropPutRef<&IMirelInfo::putref_rsShareothers>(31, OLESTR("rsShareothers"), OLESTR("property rsShareothers"),
                                                      {In(OLESTR("newVal"))}),
        PropPutRef<&IMirelInfo::putref_rsStatus>(32, OLESTR("rsStatus"), OLESTR("property rsStatus"),
                                                 {In(OLESTR("newVal"))}),
        PropPutRef<&IMirelInfo::putref_rsErrorInfo>(33, OLESTR("rsErrorInfo"), OLESTR("property rsErrorInfo"),
                                                    {In(OLESTR("newVal"))}),
        PropPutRef<&IMirelInfo::putref_rsEnumeration>(34, OLESTR("rsEnumeration"), OLESTR("property rsEnumeration"),
                                                      {In(OLESTR("newVal"))}),
        PropPutRef<&IMirelInfo::putref_Servername>(35, OLESTR("Servername"), OLESTR("property ServerName"),
                                                   {In(OLESTR("newVal"))}),
        PropPutRef<&IMirelInfo::putref_varServers>(36, OLESTR("varServers"), OLESTR("property varServers"),
                                                   {In(OLESTR("newVal"))}),
        Method<&IMirelInfo::EnumerateObjectsEx>(
            37, OLESTR("EnumerateObjectsEx"), OLESTR("method EnumerateObjectsEx"),
            {In(OLESTR("lptszServerName")), In(OLESTR("lptszReportType")), In(OLESTR("lptszDbName")),
             In(OLESTR("lptszUserName")), In(OLESTR("lptszPassword"))}),
    };
}

// Local to this file, since callers reach the class through the library table. It may call
// MirelInfoInterface before that function's definition because the header declares it.
const comrt::CoClassDesc& MirelInfoClass()
{
    // TYPEFLAG_FCANCREATE tells clients of the library that they can create an instance of this
    // class. The last field is the address of the shared interface table, the same one that the
    // library lists, so class and library cannot describe different interfaces.
    static const comrt::CoClassDesc desc{CLSID_MirelInfo, OLESTR("MirelInfo"), OLESTR("MirelInfo Class"),
                                         TYPEFLAG_FCANCREATE, &MirelInfoInterface()};
    return desc;
}

}  // namespace

// Also usable without the library table: a caller that needs the members alone gets them here, and
// the enumerations they refer to are built on the way.
const comrt::InterfaceDesc& MirelInfoInterface()
{
    // The member list is built just once, in this initialiser, and the descriptor keeps it from
    // then on. The flags state that the interface can be called through the vtable as well as
    // through IDispatch, that it uses automation types only, and that it derives from IDispatch. A
    // new member with a parameter type outside automation would make the second statement false.
    static const comrt::InterfaceDesc desc{IID_IMirelInfo, OLESTR("IMirelInfo"), OLESTR("IMirelInfo Interface"),
                                           TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE,
                                           MirelInfoMembers()};
    return desc;
}

// The root of the tables: the first call also creates all the others that do not exist yet. In
// C++11 and later, simultaneous first calls wait for one initialisation instead of running it
// twice.
const comrt::TypeLibDesc& CorvaneTypeLib()
{
    // The 1 and the 0 are the major and minor version, in step with the 1.0 in the help string;
    // clients find a registered library by its identifier together with this version. The three
    // lists hold addresses of the statics above. A new enumeration, interface or class has to be
    // entered here as well, or it will not be part of the library.
    static const comrt::TypeLibDesc desc{LIBID_CorvaneLib,
                                         OLESTR("CorvaneLib"),
                                         OLESTR("Corvane 1.0 Type Library"),
                                         1,
                                         0,
                                         {&ScanOptionEnum(), &ObjectTypeEnum()},
                                         {&MirelInfoInterface()},
                                         {&MirelInfoClass()}};
    return desc;
}

}  // namespace corvane
