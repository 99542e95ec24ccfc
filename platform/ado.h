// The ADO interfaces the system uses: Connection, Recordset, Fields, Field,
// Command, Parameters and Parameter, with ADO's names, enumeration values,
// class identifiers and member signatures (as far as callers see them).
//
// On Windows they are the real ADO (msado15) as the SDK's <adoint.h>
// declares it; this header adds the identifiers the code asks for.  On
// this platform they are served by the adosql module (libadosql.so), whose
// engine is SQLite; callers reach it through CoCreateInstance by CLSID or
// ProgID ("ADODB.Connection", "ADODB.Recordset", "ADODB.Command").  The
// declarations here are dual interfaces (IDispatch first, then the members
// in vtable order) that need not follow ADO's vtable layout: code compiled
// for both calls members by name, so only names and parameter types must
// agree.
//
// Every failing member returns a failed HRESULT and leaves error
// information on the thread (source ProgID, interface, description).
#pragma once

#include "oleauto.h"

#ifdef _WIN32

// mingw-w64's <adoint.h> ends each coclass block with the bare typedef name
// ("Connection;"), which C++ refuses.  Its forward typedefs are made here
// instead and each name stands for a class declaration while the header is
// read, so those lines declare the class again and nothing else changes.
#define __Connection_FWD_DEFINED__
#define __Record_FWD_DEFINED__
#define __Stream_FWD_DEFINED__
#define __Command_FWD_DEFINED__
#define __Recordset_FWD_DEFINED__
#define __Parameter_FWD_DEFINED__
typedef class ADOConnection Connection;
typedef class ADORecord Record;
typedef class ADOStream Stream;
typedef class ADOCommand Command;
typedef class ADORecordset Recordset;
typedef class ADOParameter Parameter;
#define Connection class ADOConnection
#define Record class ADORecord
#define Stream class ADOStream
#define Command class ADOCommand
#define Recordset class ADORecordset
#define Parameter class ADOParameter
#include <adoint.h>
#undef Connection
#undef Record
#undef Stream
#undef Command
#undef Recordset
#undef Parameter

#include <oledberr.h>  // DB_E_ERRORSOCCURRED, DB_E_PARAMNOTOPTIONAL

// <adoint.h> declares these identifiers but no SDK library defines them, so
// they are defined here, once per program (selectany).  ADO's classes and
// most of its interfaces share one GUID pattern that differs only in the
// first field.
#define PLATFORM_ADO_GUID(name, first)                \
    extern "C" const GUID DECLSPEC_SELECTANY name = { \
        first, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}}

PLATFORM_ADO_GUID(CLSID_Connection, 0x00000514);
PLATFORM_ADO_GUID(CLSID_Recordset, 0x00000535);
PLATFORM_ADO_GUID(CLSID_Command, 0x00000507);

// Host recordsets are asked for Recordset21 {00000555-...}, which every ADO
// since 2.1 answers, rather than for the newest _Recordset.  The code calls
// through adoint.h's _Recordset class, which derives from Recordset21 and
// adds only Save at the end of the vtable; every member the code calls
// (Open, Close, AddNew, Update, CancelUpdate, MoveFirst, MoveNext, Fields,
// State, EOF, EditMode, Filter, CursorLocation, ActiveConnection) is a
// Recordset15 member and sits in the same slot in both.
PLATFORM_ADO_GUID(IID__Recordset, 0x00000555);

// The other interfaces carry the identifiers of the classes adoint.h
// declares, which depend on the Windows version the build targets (the
// same test adoint.h makes): Windows 8 and later get the interfaces ADO
// renumbered for 64-bit sizes, older targets ADO 2.x's
// (adoint_backcompat.h).  On 32-bit Windows both have the same layout.
#if !defined(NTDDI_VERSION) || (NTDDI_VERSION < 0x06020000)
PLATFORM_ADO_GUID(IID__Connection, 0x00000550);
PLATFORM_ADO_GUID(IID_Fields, 0x00000564);
PLATFORM_ADO_GUID(IID_Field, 0x00000569);
PLATFORM_ADO_GUID(IID__Parameter, 0x0000050C);
PLATFORM_ADO_GUID(IID_Parameters, 0x0000050D);
extern "C" const IID DECLSPEC_SELECTANY IID__Command = {
    0xB08400BD, 0xF9D1, 0x4D02, {0xB8, 0x56, 0x71, 0xD5, 0xDB, 0xA1, 0x23, 0xE9}};
#else
PLATFORM_ADO_GUID(IID__Connection, 0x00001550);
PLATFORM_ADO_GUID(IID_Fields, 0x00001564);
PLATFORM_ADO_GUID(IID_Field, 0x00001569);
PLATFORM_ADO_GUID(IID__Parameter, 0x0000150C);
PLATFORM_ADO_GUID(IID_Parameters, 0x0000150D);
extern "C" const IID DECLSPEC_SELECTANY IID__Command = {
    0x986761E8, 0x7269, 0x4890, {0xAA, 0x65, 0xAD, 0x7C, 0x03, 0x69, 0x7A, 0x6D}};
#endif

#undef PLATFORM_ADO_GUID

#else  // not _WIN32

// ---- Enumerations (ADO's values) ----

enum CursorLocationEnum : LONG {
    adUseNone = 1,
    adUseServer = 2,
    adUseClient = 3,
};

enum CursorTypeEnum : LONG {
    adOpenUnspecified = -1,
    adOpenForwardOnly = 0,
    adOpenKeyset = 1,
    adOpenDynamic = 2,
    adOpenStatic = 3,
};

enum LockTypeEnum : LONG {
    adLockUnspecified = -1,
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4,
};

enum ObjectStateEnum : LONG {
    adStateClosed = 0,
    adStateOpen = 1,
};

enum EditModeEnum : LONG {
    adEditNone = 0,
    adEditInProgress = 1,
    adEditAdd = 2,
};

enum FilterGroupEnum : LONG {
    adFilterNone = 0,
};

enum CommandTypeEnum : LONG {
    adCmdUnspecified = -1,
    adCmdText = 1,
    adCmdTable = 2,
    adCmdUnknown = 8,
    adCmdTableDirect = 512,
};

enum DataTypeEnum : LONG {
    adEmpty = 0,
    adTinyInt = 16,
    adSmallInt = 2,
    adInteger = 3,
    adBigInt = 20,
    adUnsignedTinyInt = 17,
    adUnsignedSmallInt = 18,
    adUnsignedInt = 19,
    adUnsignedBigInt = 21,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDecimal = 14,
    adNumeric = 131,
    adBoolean = 11,
    adError = 10,
    adUserDefined = 132,
    adVariant = 12,
    adIDispatch = 9,
    adIUnknown = 13,
    adGUID = 72,
    adDate = 7,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adBSTR = 8,
    adChar = 129,
    adVarChar = 200,
    adLongVarChar = 201,
    adWChar = 130,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adBinary = 128,
    adVarBinary = 204,
    adLongVarBinary = 205,
    adChapter = 136,
    adFileTime = 64,
    adPropVariant = 138,
    adVarNumeric = 139,
};

enum ParameterDirectionEnum : LONG {
    adParamUnknown = 0,
    adParamInput = 1,
    adParamOutput = 2,
    adParamInputOutput = 3,
    adParamReturnValue = 4,
};

// Sizes and lengths: pointer-sized in ADO, which is LONG on 32-bit Windows.
typedef LONG ADO_LONGPTR;

// ---- Identifiers ----

// Classes: ADO's identifiers, so code that creates them by CLSID finds this
// component.
inline constexpr CLSID CLSID_Connection = {
    0x00000514, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
inline constexpr CLSID CLSID_Recordset = {0x00000535, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
inline constexpr CLSID CLSID_Command = {0x00000507, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};

// Interfaces.  _Recordset keeps ADO's identifier: hosts hand in recordsets
// that are asked for it.  The others have this component's own identifiers,
// since their layouts are not ADO's.
inline constexpr IID IID__Recordset = {0x00000555, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
inline constexpr IID IID__Connection = {0x5B6E3C42, 0x7D2A, 0x4E19, {0xA8, 0x3F, 0x21, 0xC4, 0x96, 0x0D, 0x5E, 0x71}};
inline constexpr IID IID_Fields = {0x5B6E3C43, 0x7D2A, 0x4E19, {0xA8, 0x3F, 0x21, 0xC4, 0x96, 0x0D, 0x5E, 0x71}};
inline constexpr IID IID_Field = {0x5B6E3C44, 0x7D2A, 0x4E19, {0xA8, 0x3F, 0x21, 0xC4, 0x96, 0x0D, 0x5E, 0x71}};
inline constexpr IID IID__Command = {0x5B6E3C45, 0x7D2A, 0x4E19, {0xA8, 0x3F, 0x21, 0xC4, 0x96, 0x0D, 0x5E, 0x71}};
inline constexpr IID IID_Parameters = {0x5B6E3C46, 0x7D2A, 0x4E19, {0xA8, 0x3F, 0x21, 0xC4, 0x96, 0x0D, 0x5E, 0x71}};
inline constexpr IID IID__Parameter = {0x5B6E3C47, 0x7D2A, 0x4E19, {0xA8, 0x3F, 0x21, 0xC4, 0x96, 0x0D, 0x5E, 0x71}};

// The type library that describes them.
inline constexpr GUID LIBID_AdoSql = {0x5B6E3C40, 0x7D2A, 0x4E19, {0xA8, 0x3F, 0x21, 0xC4, 0x96, 0x0D, 0x5E, 0x71}};

// ---- Error codes callers may see ----

constexpr HRESULT adErrItemNotFound = (HRESULT)0x800A0CC1u;         // no such item in the collection
constexpr HRESULT adErrNoCurrentRecord = (HRESULT)0x800A0BCDu;      // BOF or EOF is true
constexpr HRESULT adErrInvalidArgument = (HRESULT)0x800A0BB9u;      // wrong type, out of range, conflict
constexpr HRESULT adErrIllegalOperation = (HRESULT)0x800A0C93u;     // not allowed in this context
constexpr HRESULT adErrFeatureNotAvailable = (HRESULT)0x800A0CB3u;  // the provider cannot do this
constexpr HRESULT adErrObjectInCollection = (HRESULT)0x800A0D27u;   // already in the collection
constexpr HRESULT adErrDataConversion = (HRESULT)0x800A0D5Du;       // a value of the wrong type
constexpr HRESULT adErrObjectOpen = (HRESULT)0x800A0E79u;           // not allowed while open
constexpr HRESULT adErrObjectClosed = (HRESULT)0x800A0E78u;         // not allowed while closed
constexpr HRESULT adErrProviderNotFound = (HRESULT)0x800A0E7Au;     // provider cannot be found
constexpr HRESULT adErrInvalidParamInfo = (HRESULT)0x800A0E7Cu;     // a parameter improperly defined
constexpr HRESULT adErrInvalidConnection = (HRESULT)0x800A0E7Du;    // no usable connection
constexpr HRESULT DB_E_ERRORSOCCURRED = (HRESULT)0x80040E21u;       // multiple-step operation generated errors
constexpr HRESULT DB_E_PARAMNOTOPTIONAL = (HRESULT)0x80040E10u;     // a parameter has no value

// ---- Interfaces ----

struct Field;
struct Fields;
struct _Recordset;
struct _Parameter;
struct Parameters;

struct _Connection : IDispatch {
    STDMETHOD(get_Provider)(BSTR* pbstr) = 0;
    STDMETHOD(put_Provider)(BSTR bstr) = 0;
    STDMETHOD(get_ConnectionString)(BSTR* pbstr) = 0;
    STDMETHOD(put_ConnectionString)(BSTR bstr) = 0;
    // The component's name and the SQLite version it runs on.
    STDMETHOD(get_Version)(BSTR* pbstr) = 0;
    STDMETHOD(get_State)(LONG* plObjState) = 0;
    // ConnectionString: the database file path, or "Provider=...;Data
    // Source=path".  An empty text uses the ConnectionString property.  The
    // file must exist; it is never created.
    STDMETHOD(Open)(BSTR ConnectionString, BSTR UserID, BSTR Password, LONG Options) = 0;
    STDMETHOD(Close)() = 0;
};

struct _Recordset : IDispatch {
    STDMETHOD(get_CursorLocation)(CursorLocationEnum* plCursorLoc) = 0;
    STDMETHOD(put_CursorLocation)(CursorLocationEnum lCursorLoc) = 0;
    STDMETHOD(get_ActiveConnection)(IDispatch** ppConnection) = 0;
    STDMETHOD(putref_ActiveConnection)(IDispatch* pConnection) = 0;
    STDMETHOD(get_CursorType)(CursorTypeEnum* plCursorType) = 0;
    STDMETHOD(get_LockType)(LockTypeEnum* plLockType) = 0;
    // Source: one SELECT statement (text), a table name with adCmdTable, or a
    // Command object.  ActiveConnection: missing (the ActiveConnection
    // property), a Connection object or a connection string.
    STDMETHOD(Open)
    (VARIANT Source, VARIANT ActiveConnection, CursorTypeEnum CursorType, LockTypeEnum LockType, LONG Options) = 0;
    STDMETHOD(Close)() = 0;
    STDMETHOD(get_State)(LONG* plObjState) = 0;
    STDMETHOD(get_BOF)(VARIANT_BOOL* pb) = 0;
    STDMETHOD(get_EOF)(VARIANT_BOOL* pb) = 0;
    STDMETHOD(MoveFirst)() = 0;
    STDMETHOD(MoveNext)() = 0;
    STDMETHOD(AddNew)(VARIANT FieldList, VARIANT Values) = 0;
    STDMETHOD(Update)(VARIANT Fields, VARIANT Values) = 0;
    STDMETHOD(CancelUpdate)() = 0;
    STDMETHOD(get_EditMode)(EditModeEnum* pl) = 0;
    STDMETHOD(get_Filter)(VARIANT* Criteria) = 0;
    STDMETHOD(put_Filter)(VARIANT Criteria) = 0;
    STDMETHOD(get_Fields)(Fields** ppvObject) = 0;
};

struct Fields : IDispatch {
    STDMETHOD(get_Count)(LONG* c) = 0;
    // Index: a column name (any letter case) or a zero-based position.
    STDMETHOD(get_Item)(VARIANT Index, Field** ppvObject) = 0;
};

struct Field : IDispatch {
    STDMETHOD(get_Name)(BSTR* pbstr) = 0;
    STDMETHOD(get_Type)(DataTypeEnum* pDataType) = 0;
    STDMETHOD(get_Value)(VARIANT* pvar) = 0;
    STDMETHOD(put_Value)(VARIANT Val) = 0;
};

// A value for one ? placeholder of a command.
struct _Parameter : IDispatch {
    STDMETHOD(get_Name)(BSTR* pbstr) = 0;
    STDMETHOD(put_Name)(BSTR bstr) = 0;
    STDMETHOD(get_Value)(VARIANT* pvar) = 0;
    STDMETHOD(put_Value)(VARIANT val) = 0;
    STDMETHOD(get_Type)(DataTypeEnum* psDataType) = 0;
    STDMETHOD(put_Type)(DataTypeEnum sDataType) = 0;
    STDMETHOD(put_Direction)(ParameterDirectionEnum lParmDirection) = 0;
    STDMETHOD(get_Direction)(ParameterDirectionEnum* plParmDirection) = 0;
    STDMETHOD(put_Size)(ADO_LONGPTR l) = 0;
    STDMETHOD(get_Size)(ADO_LONGPTR* pl) = 0;
};

// A command's parameters, bound to its ? placeholders in collection order.
struct Parameters : IDispatch {
    STDMETHOD(get_Count)(LONG* c) = 0;
    // Replaces the collection with one parameter per placeholder of the
    // command text (adVariant, input, no value yet).
    STDMETHOD(Refresh)() = 0;
    // Object: a Parameter made by CreateParameter.
    STDMETHOD(Append)(IDispatch* Object) = 0;
    // Index: a parameter name (any letter case) or a zero-based position.
    STDMETHOD(Delete)(VARIANT Index) = 0;
    STDMETHOD(get_Item)(VARIANT Index, _Parameter** ppvObject) = 0;
};

struct _Command : IDispatch {
    STDMETHOD(get_ActiveConnection)(_Connection** ppvObject) = 0;
    STDMETHOD(putref_ActiveConnection)(_Connection* pCon) = 0;
    STDMETHOD(get_CommandText)(BSTR* pbstr) = 0;
    STDMETHOD(put_CommandText)(BSTR bstr) = 0;
    // Runs the command (one SELECT) and answers a read-only, forward-only
    // recordset.  Parameters: a VARIANT array of the values for the ?
    // placeholders in order (or one value), bound as given; missing binds
    // the Parameters collection.
    STDMETHOD(Execute)(VARIANT* RecordsAffected, VARIANT* Parameters, LONG Options, _Recordset** ppiRs) = 0;
    // A new parameter, not yet in the collection: Append it.
    STDMETHOD(CreateParameter)
    (BSTR Name, DataTypeEnum Type, ParameterDirectionEnum Direction, ADO_LONGPTR Size, VARIANT Value,
     _Parameter** ppiprm) = 0;
    // The values bound to the ? placeholders when a Recordset opens the
    // command as its source or the command runs: one Parameters object for
    // the life of the command.
    STDMETHOD(get_Parameters)(Parameters** ppvObject) = 0;
};

#endif  // _WIN32
