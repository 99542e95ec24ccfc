/*
 * Describes the component's COM interfaces, enumerations and creatable classes as tables from
 * which its type library is registered. AdoTypeLib is the root: it points to the enum, interface
 * and class descriptors, and each class descriptor points to its interface. The descriptors are
 * function-local statics built on first call, so the pointers between them stay valid and do not
 * depend on the initialisation order of source files. The member tables tie C++ methods to
 * dispids, names and parameters, so a change to an interface declaration has to be carried over to
 * its table.
 */
#include "platform/ado/objects/ado_typelib.h"

#include "platform/ado.h"

// Arguments typed as this component's interfaces travel as dispatch
// pointers (each interface derives from IDispatch without adjustment).  An
// [in] pointer may be any object a late-bound caller hands in: the member
// asks it for the interface before it calls anything else on it.
namespace comrt::detail {
// Describes an argument through which a method hands back an interface pointer. The variant
// carries the address of the caller's IDispatch* slot, and get passes that same address on as T**,
// so the method writes straight into the caller's slot. This holds only while T derives from
// IDispatch without a pointer adjustment; with an adjusted base the caller would read a wrong
// pointer.
#define ADOSQL_OBJECT_ARG(T)                                                      \
    template <>                                                                   \
    struct ArgTraits<T**> {                                                       \
        static constexpr VARTYPE vt = VT_DISPATCH | VT_BYREF;                     \
        static T** get(VARIANT& v) { return reinterpret_cast<T**>(v.ppdispVal); } \
    };
// An explicit specialisation has to be declared before the first use that would instantiate the
// template, so these stand ahead of the member tables. A new interface that a method returns
// through a T** needs its own entry here.
ADOSQL_OBJECT_ARG(Fields)
ADOSQL_OBJECT_ARG(Field)
ADOSQL_OBJECT_ARG(_Recordset)
ADOSQL_OBJECT_ARG(_Connection)
ADOSQL_OBJECT_ARG(Parameters)
ADOSQL_OBJECT_ARG(_Parameter)
#undef ADOSQL_OBJECT_ARG
template <>
struct ArgTraits<_Connection*> {
    // An incoming pointer is held by the variant itself, so there is no VT_BYREF here and get
    // reads pdispVal, not ppdispVal.
    static constexpr VARTYPE vt = VT_DISPATCH;
    // The cast neither queries for the interface nor adds a reference. The receiving method has to
    // do both if it wants to keep the object.
    static _Connection* get(VARIANT& v) { return reinterpret_cast<_Connection*>(v.pdispVal); }
};
}  // namespace comrt::detail

namespace adosql {

using comrt::In;
using comrt::Method;
using comrt::Optional;
using comrt::OptionalI4;
using comrt::ParamDesc;
using comrt::PropGet;
using comrt::PropPut;
using comrt::PropPutRef;
using comrt::RetVal;

namespace {

// Shared by all the interfaces below. FDUAL says that members can be called through the vtable as
// well as through IDispatch, which is why both the order of a member table and its dispids matter
// to clients.
constexpr WORD kDual = TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE;

// Builds an optional LONG parameter that the type library shows with an enum type. Only the
// address of the descriptor is stored, so type must outlive the result; the callers pass the
// function-local statics below, which last until the program or module ends.
ParamDesc OptionalEnum(const char16_t* name, LONG dflt, const comrt::EnumDesc& type)
{
    ParamDesc p = OptionalI4(name, dflt);
    p.enumType = &type;
    return p;
}

// Builds an output parameter that the caller may leave out. Unlike OptionalI4 it takes no default
// value, since nothing is passed in.
ParamDesc OptionalOut(const char16_t* name)
{
    ParamDesc p;
    p.name = name;
    p.flags = PARAMFLAG_FOUT | PARAMFLAG_FOPT;
    return p;
}

// The put_CursorLocation parameter links to this descriptor and AdoTypeLib lists the same object,
// so the enum has a single definition. The static is built once, even if several threads make the
// first call together.
const comrt::EnumDesc& CursorLocationEnumDesc()
{
    static const comrt::EnumDesc desc{
        u"CursorLocationEnum",
        {{u"adUseNone", adUseNone}, {u"adUseServer", adUseServer}, {u"adUseClient", adUseClient}},
        {}};
    return desc;
}

// Used for the CursorType argument of Recordset.Open, whose default is adOpenUnspecified. A caller
// who leaves the argument out is thereby distinguishable from one who asks for a particular
// cursor.
const comrt::EnumDesc& CursorTypeEnumDesc()
{
    static const comrt::EnumDesc desc{u"CursorTypeEnum",
                                      {{u"adOpenUnspecified", adOpenUnspecified},
                                       {u"adOpenForwardOnly", adOpenForwardOnly},
                                       {u"adOpenKeyset", adOpenKeyset},
                                       {u"adOpenDynamic", adOpenDynamic},
                                       {u"adOpenStatic", adOpenStatic}},
                                      {}};
    return desc;
}

// Used for the LockType argument of Recordset.Open, with adLockUnspecified as the default for the
// same reason as with the cursor type.
const comrt::EnumDesc& LockTypeEnumDesc()
{
    static const comrt::EnumDesc desc{u"LockTypeEnum",
                                      {{u"adLockUnspecified", adLockUnspecified},
                                       {u"adLockReadOnly", adLockReadOnly},
                                       {u"adLockPessimistic", adLockPessimistic},
                                       {u"adLockOptimistic", adLockOptimistic},
                                       {u"adLockBatchOptimistic", adLockBatchOptimistic}},
                                      {}};
    return desc;
}

// No parameter links to this enum: the State properties return a plain value. Clients get the
// names only because AdoTypeLib lists the descriptor.
const comrt::EnumDesc& ObjectStateEnumDesc()
{
    static const comrt::EnumDesc desc{
        u"ObjectStateEnum", {{u"adStateClosed", adStateClosed}, {u"adStateOpen", adStateOpen}}, {}};
    return desc;
}

// Names the results of Recordset.EditMode. As with the object state, the property does not link to
// it, so its entry in AdoTypeLib is what publishes it.
const comrt::EnumDesc& EditModeEnumDesc()
{
    static const comrt::EnumDesc desc{
        u"EditModeEnum",
        {{u"adEditNone", adEditNone}, {u"adEditInProgress", adEditInProgress}, {u"adEditAdd", adEditAdd}},
        {}};
    return desc;
}

// The Filter parameter is not tied to this enum, because the same property also takes criteria
// text.
const comrt::EnumDesc& FilterGroupEnumDesc()
{
    static const comrt::EnumDesc desc{u"FilterGroupEnum", {{u"adFilterNone", adFilterNone}}, {}};
    return desc;
}

// Published for callers to use in Options arguments. Those arguments are declared as plain numbers
// with the default -1 and do not refer to this descriptor.
const comrt::EnumDesc& CommandTypeEnumDesc()
{
    static const comrt::EnumDesc desc{u"CommandTypeEnum",
                                      {{u"adCmdUnspecified", adCmdUnspecified},
                                       {u"adCmdText", adCmdText},
                                       {u"adCmdTable", adCmdTable},
                                       {u"adCmdUnknown", adCmdUnknown},
                                       {u"adCmdTableDirect", adCmdTableDirect}},
                                      {}};
    return desc;
}

// Serves both CreateParameter and the Type property of a parameter. An entry only gives clients a
// name for the constant; it does not promise that values of that type can be bound or stored.
const comrt::EnumDesc& DataTypeEnumDesc()
{
    static const comrt::EnumDesc desc{u"DataTypeEnum",
                                      {{u"adEmpty", adEmpty},
                                       {u"adTinyInt", adTinyInt},
                                       {u"adSmallInt", adSmallInt},
                                       {u"adInteger", adInteger},
                                       {u"adBigInt", adBigInt},
                                       {u"adUnsignedTinyInt", adUnsignedTinyInt},
                                       {u"adUnsignedSmallInt", adUnsignedSmallInt},
                                       {u"adUnsignedInt", adUnsignedInt},
                                       {u"adUnsignedBigInt", adUnsignedBigInt},
                                       {u"adSingle", adSingle},
                                       {u"adDouble", adDouble},
                                       {u"adCurrency", adCurrency},
                                       {u"adDecimal", adDecimal},
                                       {u"adNumeric", adNumeric},
                                       {u"adBoolean", adBoolean},
                                       {u"adError", adError},
                                       {u"adUserDefined", adUserDefined},
                                       {u"adVariant", adVariant},
                                       {u"adIDispatch", adIDispatch},
                                       {u"adIUnknown", adIUnknown},
                                       {u"adGUID", adGUID},
                                       {u"adDate", adDate},
                                       {u"adDBDate", adDBDate},
                                       {u"adDBTime", adDBTime},
                                       {u"adDBTimeStamp", adDBTimeStamp},
                                       {u"adBSTR", adBSTR},
                                       {u"adChar", adChar},
                                       {u"adVarChar", adVarChar},
                                       {u"adLongVarChar", adLongVarChar},
                                       {u"adWChar", adWChar},
                                       {u"adVarWChar", adVarWChar},
                                       {u"adLongVarWChar", adLongVarWChar},
                                       {u"adBinary", adBinary},
                                       {u"adVarBinary", adVarBinary},
                                       {u"adLongVarBinary", adLongVarBinary},
                                       {u"adChapter", adChapter},
                                       {u"adFileTime", adFileTime},
                                       {u"adPropVariant", adPropVariant},
                                       {u"adVarNumeric", adVarNumeric}},
                                      {}};
    return desc;
}

// Serves CreateParameter, where adParamInput is the default, and the Direction property of a
// parameter.
const comrt::EnumDesc& ParameterDirectionEnumDesc()
{
    static const comrt::EnumDesc desc{u"ParameterDirectionEnum",
                                      {{u"adParamUnknown", adParamUnknown},
                                       {u"adParamInput", adParamInput},
                                       {u"adParamOutput", adParamOutput},
                                       {u"adParamInputOutput", adParamInputOutput},
                                       {u"adParamReturnValue", adParamReturnValue}},
                                      {}};
    return desc;
}

// Each interface's members are listed in the order of its C++ declaration
// (its vtable), as a compiled type library would promise them; the dispids
// say which member is the default one.
std::vector<comrt::MemberDesc> ConnectionMembers()
{
    // The first argument of an entry is its dispid. The get and put halves of a property share
    // one, as Provider does with 1, and Automation tells them apart by the kind of call. Dispid 0
    // is DISPID_VALUE, the default member, so ConnectionString is what a client reaches when it
    // names only the object. Properties with a get entry alone, such as State, are read-only.
    return {
        PropGet<&_Connection::get_Provider>(1, u"Provider", u"The provider name", {RetVal(u"pbstr")}),
        PropPut<&_Connection::put_Provider>(1, u"Provider", u"The provider name", {In(u"bstr")}),
        PropGet<&_Connection::get_ConnectionString>(0, u"ConnectionString", u"The connection string",
                                                    {RetVal(u"pbstr")}),
        PropPut<&_Connection::put_ConnectionString>(0, u"ConnectionString", u"The connection string", {In(u"bstr")}),
        PropGet<&_Connection::get_Version>(2, u"Version", u"The component and engine version", {RetVal(u"pbstr")}),
        PropGet<&_Connection::get_State>(3, u"State", u"adStateClosed or adStateOpen", {RetVal(u"plObjState")}),
        Method<&_Connection::Open>(
            4, u"Open", u"Opens the database file",
            {Optional(u"ConnectionString"), Optional(u"UserID"), Optional(u"Password"), OptionalI4(u"Options", -1)}),
        Method<&_Connection::Close>(5, u"Close", u"Closes the connection and its recordsets", {}),
    };
}

// Fields comes last because of its vtable slot, yet its dispid 0 makes it the default member. The
// defaults chain from there: Fields leads to Item and a Field leads to Value, so rs("Name") stands
// for rs.Fields.Item("Name").Value. ActiveConnection has a putref entry and no put, so Visual
// Basic clients assign it with Set. CursorType and LockType have no put entry; a caller chooses
// them through the arguments of Open.
std::vector<comrt::MemberDesc> RecordsetMembers()
{
    return {
        PropGet<&_Recordset::get_CursorLocation>(1, u"CursorLocation", u"Server or client cursor",
                                                 {RetVal(u"plCursorLoc")}),
        PropPut<&_Recordset::put_CursorLocation>(1, u"CursorLocation", u"Server or client cursor",
                                                 {In(u"lCursorLoc", &CursorLocationEnumDesc())}),
        PropGet<&_Recordset::get_ActiveConnection>(2, u"ActiveConnection", u"The connection the recordset uses",
                                                   {RetVal(u"ppConnection")}),
        PropPutRef<&_Recordset::putref_ActiveConnection>(2, u"ActiveConnection", u"The connection the recordset uses",
                                                         {In(u"pConnection")}),
        PropGet<&_Recordset::get_CursorType>(3, u"CursorType", u"The cursor type", {RetVal(u"plCursorType")}),
        PropGet<&_Recordset::get_LockType>(4, u"LockType", u"The lock type", {RetVal(u"plLockType")}),
        Method<&_Recordset::Open>(
            5, u"Open", u"Opens a SELECT statement, table or command",
            {Optional(u"Source"), Optional(u"ActiveConnection"),
             OptionalEnum(u"CursorType", adOpenUnspecified, CursorTypeEnumDesc()),
             OptionalEnum(u"LockType", adLockUnspecified, LockTypeEnumDesc()), OptionalI4(u"Options", -1)}),
        Method<&_Recordset::Close>(6, u"Close", u"Closes the recordset", {}),
        PropGet<&_Recordset::get_State>(7, u"State", u"adStateClosed or adStateOpen", {RetVal(u"plObjState")}),
        PropGet<&_Recordset::get_BOF>(8, u"BOF", u"True before the first row", {RetVal(u"pb")}),
        PropGet<&_Recordset::get_EOF>(9, u"EOF", u"True after the last row", {RetVal(u"pb")}),
        Method<&_Recordset::MoveFirst>(10, u"MoveFirst", u"Moves to the first row", {}),
        Method<&_Recordset::MoveNext>(11, u"MoveNext", u"Moves to the next row", {}),
        Method<&_Recordset::AddNew>(12, u"AddNew", u"Begins a new row", {Optional(u"FieldList"), Optional(u"Values")}),
        Method<&_Recordset::Update>(13, u"Update", u"Stores the pending row",
                                    {Optional(u"Fields"), Optional(u"Values")}),
        Method<&_Recordset::CancelUpdate>(14, u"CancelUpdate", u"Drops the pending edit", {}),
        PropGet<&_Recordset::get_EditMode>(15, u"EditMode", u"The pending edit", {RetVal(u"pl")}),
        PropGet<&_Recordset::get_Filter>(16, u"Filter", u"The criteria restricting the visible rows",
                                         {RetVal(u"Criteria")}),
        PropPut<&_Recordset::put_Filter>(16, u"Filter", u"The criteria restricting the visible rows",
                                         {In(u"Criteria")}),
        PropGet<&_Recordset::get_Fields>(0, u"Fields", u"The fields of the current row", {RetVal(u"ppvObject")}),
    };
}

// Item is a property with an argument: Index goes in and the field comes back through the RetVal
// parameter, which has to be the last one in the list.
std::vector<comrt::MemberDesc> FieldsMembers()
{
    return {
        PropGet<&Fields::get_Count>(1, u"Count", u"The number of fields", {RetVal(u"c")}),
        PropGet<&Fields::get_Item>(0, u"Item", u"A field by name or position", {In(u"Index"), RetVal(u"ppvObject")}),
    };
}

// Value is the default member and the only one that can be written; Name and Type describe the
// column and have no put entry.
std::vector<comrt::MemberDesc> FieldMembers()
{
    return {
        PropGet<&Field::get_Name>(1, u"Name", u"The column name", {RetVal(u"pbstr")}),
        PropGet<&Field::get_Type>(2, u"Type", u"The column's data type", {RetVal(u"pDataType")}),
        PropGet<&Field::get_Value>(0, u"Value", u"The value in the current row", {RetVal(u"pvar")}),
        PropPut<&Field::put_Value>(0, u"Value", u"The value in the current row", {In(u"Val")}),
    };
}

// As in ADO, Parameters is the command's default member.
std::vector<comrt::MemberDesc> CommandMembers()
{
    // The table starts with dispid 2 and ends with 0, since position follows the vtable and not
    // the dispid. Sorting it by number would describe the wrong slots to early-bound clients. In
    // Execute, RecordsAffected is an output placed ahead of the inputs, and the resulting
    // recordset is the RetVal at the end. CreateParameter can be called with no arguments at all,
    // which gives type adEmpty, direction adParamInput and size 0.
    return {
        PropGet<&_Command::get_ActiveConnection>(2, u"ActiveConnection", u"The connection the command runs on",
                                                 {RetVal(u"ppvObject")}),
        PropPutRef<&_Command::putref_ActiveConnection>(2, u"ActiveConnection", u"The connection the command runs on",
                                                       {In(u"pCon")}),
        PropGet<&_Command::get_CommandText>(1, u"CommandText", u"The SELECT statement", {RetVal(u"pbstr")}),
        PropPut<&_Command::put_CommandText>(1, u"CommandText", u"The SELECT statement", {In(u"bstr")}),
        Method<&_Command::Execute>(
            3, u"Execute", u"Runs the SELECT statement",
            {OptionalOut(u"RecordsAffected"), Optional(u"Parameters"), OptionalI4(u"Options", -1), RetVal(u"ppiRs")}),
        Method<&_Command::CreateParameter>(4, u"CreateParameter", u"Makes a parameter to append to Parameters",
                                           {Optional(u"Name"), OptionalEnum(u"Type", adEmpty, DataTypeEnumDesc()),
                                            OptionalEnum(u"Direction", adParamInput, ParameterDirectionEnumDesc()),
                                            OptionalI4(u"Size", 0), Optional(u"Value"), RetVal(u"ppiprm")}),
        PropGet<&_Command::get_Parameters>(0, u"Parameters", u"The values for the ? placeholders",
                                           {RetVal(u"ppvObject")}),
    };
}

// The dispids run 1, 4, 2, 3, 0 in vtable order. Late-bound clients call by these numbers and may
// have them compiled in, so a new member should take an unused number and leave the present ones
// alone.
std::vector<comrt::MemberDesc> ParametersMembers()
{
    return {
        PropGet<&Parameters::get_Count>(1, u"Count", u"The number of parameters", {RetVal(u"c")}),
        Method<&Parameters::Refresh>(4, u"Refresh", u"One parameter per placeholder of the command text", {}),
        Method<&Parameters::Append>(2, u"Append", u"Adds a parameter after the others", {In(u"Object")}),
        Method<&Parameters::Delete>(3, u"Delete", u"Removes a parameter", {In(u"Index")}),
        PropGet<&Parameters::get_Item>(0, u"Item", u"A parameter by name or position",
                                       {In(u"Index"), RetVal(u"ppvObject")}),
    };
}

// Direction and Size list put before get, while Name, Value and Type list get first. The
// difference mirrors the vtable, so do not even it out. Only the put parameters of Type and
// Direction link to their enums; the get entries return plain values.
std::vector<comrt::MemberDesc> ParameterMembers()
{
    return {
        PropGet<&_Parameter::get_Name>(1, u"Name", u"The parameter's name", {RetVal(u"pbstr")}),
        PropPut<&_Parameter::put_Name>(1, u"Name", u"The parameter's name", {In(u"bstr")}),
        PropGet<&_Parameter::get_Value>(0, u"Value", u"The value bound to the placeholder", {RetVal(u"pvar")}),
        PropPut<&_Parameter::put_Value>(0, u"Value", u"The value bound to the placeholder", {In(u"val")}),
        PropGet<&_Parameter::get_Type>(2, u"Type", u"The type the value is bound as", {RetVal(u"psDataType")}),
        PropPut<&_Parameter::put_Type>(2, u"Type", u"The type the value is bound as",
                                       {In(u"sDataType", &DataTypeEnumDesc())}),
        PropPut<&_Parameter::put_Direction>(3, u"Direction", u"Input or output",
                                            {In(u"lParmDirection", &ParameterDirectionEnumDesc())}),
        PropGet<&_Parameter::get_Direction>(3, u"Direction", u"Input or output", {RetVal(u"plParmDirection")}),
        PropPut<&_Parameter::put_Size>(4, u"Size", u"The longest text or byte string", {In(u"l")}),
        PropGet<&_Parameter::get_Size>(4, u"Size", u"The longest text or byte string", {RetVal(u"pl")}),
    };
}

// Joins the CLSID and ProgID to the interface descriptor. Calling ConnectionInterface() in the
// initialiser builds that descriptor first, so its address is valid when it is stored. FCANCREATE
// tells clients that they can create the class themselves.
const comrt::CoClassDesc& ConnectionClass()
{
    static const comrt::CoClassDesc desc{CLSID_Connection, u"Connection", u"ADODB.Connection", TYPEFLAG_FCANCREATE,
                                         &ConnectionInterface()};
    return desc;
}

// The CLSID is one that DllGetClassObject answers for; a class marked as creatable here also needs
// a class object there.
const comrt::CoClassDesc& RecordsetClass()
{
    static const comrt::CoClassDesc desc{CLSID_Recordset, u"Recordset", u"ADODB.Recordset", TYPEFLAG_FCANCREATE,
                                         &RecordsetInterface()};
    return desc;
}

// Command is the last of the three creatable classes. Fields, Field, Parameters and _Parameter
// have no class descriptor, so clients obtain such objects from a recordset or a command.
const comrt::CoClassDesc& CommandClass()
{
    static const comrt::CoClassDesc desc{CLSID_Command, u"Command", u"ADODB.Command", TYPEFLAG_FCANCREATE,
                                         &CommandInterface()};
    return desc;
}

}  // namespace

// The member vector is built during the first call and then kept in the static descriptor. Later
// calls return the same object, whose address ConnectionClass and AdoTypeLib both hold.
const comrt::InterfaceDesc& ConnectionInterface()
{
    static const comrt::InterfaceDesc desc{IID__Connection, u"_Connection", u"A connection to a report database", kDual,
                                           ConnectionMembers()};
    return desc;
}

// Building the members also builds the cursor and lock enum descriptors they point to. The
// dependency runs one way, from interface to enum; a call back from an enum descriptor would
// re-enter a static that is still being initialised, which is undefined behaviour.
const comrt::InterfaceDesc& RecordsetInterface()
{
    static const comrt::InterfaceDesc desc{IID__Recordset, u"_Recordset", u"The rows of a SELECT statement", kDual,
                                           RecordsetMembers()};
    return desc;
}

// Referenced by AdoTypeLib alone, as there is no class descriptor for it.
const comrt::InterfaceDesc& FieldsInterface()
{
    static const comrt::InterfaceDesc desc{IID_Fields, u"Fields", u"The fields of a recordset", kDual, FieldsMembers()};
    return desc;
}

const comrt::InterfaceDesc& FieldInterface()
{
    static const comrt::InterfaceDesc desc{IID_Field, u"Field", u"One column of a recordset", kDual, FieldMembers()};
    return desc;
}

// The IID has to match the interface whose methods CommandMembers names, since clients use it to
// find this description and then rely on its vtable order.
const comrt::InterfaceDesc& CommandInterface()
{
    static const comrt::InterfaceDesc desc{IID__Command, u"_Command", u"A parameterised SELECT statement", kDual,
                                           CommandMembers()};
    return desc;
}

// Describes the collection, whereas ParameterInterface describes one element of it; the names
// differ by little more than a letter, so take care to pair each with its own IID and member
// table.
const comrt::InterfaceDesc& ParametersInterface()
{
    static const comrt::InterfaceDesc desc{IID_Parameters, u"Parameters", u"The parameters of a command", kDual,
                                           ParametersMembers()};
    return desc;
}

const comrt::InterfaceDesc& ParameterInterface()
{
    static const comrt::InterfaceDesc desc{IID__Parameter, u"_Parameter", u"A value for one ? placeholder", kDual,
                                           ParameterMembers()};
    return desc;
}

// Both DllRegisterServer and DllUnregisterServer pass this descriptor on, so the library that is
// removed is identified by the same data as the one that was registered.
const comrt::TypeLibDesc& AdoTypeLib()
{
    // The three lists hold pointers in the order enums, interfaces, classes. Listing is done by
    // hand: a new descriptor stays out of the library's lists until it is added here, even if a
    // member already refers to it. The first call builds all the descriptors named below, and
    // later calls only return the reference.
    static const comrt::TypeLibDesc desc{
        LIBID_AdoSql,
        u"ADODB",
        u"ADO over SQLite 1.0 Type Library",
        6,
        0,
        {&CursorLocationEnumDesc(), &CursorTypeEnumDesc(), &LockTypeEnumDesc(), &ObjectStateEnumDesc(),
         &EditModeEnumDesc(), &FilterGroupEnumDesc(), &CommandTypeEnumDesc(), &DataTypeEnumDesc(),
         &ParameterDirectionEnumDesc()},
        {&ConnectionInterface(), &RecordsetInterface(), &FieldsInterface(), &FieldInterface(), &CommandInterface(),
         &ParametersInterface(), &ParameterInterface()},
        {&ConnectionClass(), &RecordsetClass(), &CommandClass()}};
    return desc;
}

}  // namespace adosql
