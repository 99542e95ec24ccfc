// The ADO interfaces the system uses: Connection, Recordset, Fields, Field
// and Command, as dual interfaces (IDispatch first, then the members in
// vtable order), with ADO's names, enumeration values and class identifiers.
// On this platform they are served by the adosql module (libadosql.so),
// whose engine is SQLite; callers reach it through CoCreateInstance by
// CLSID or ProgID ("ADODB.Connection", "ADODB.Recordset", "ADODB.Command").
//
// Every failing member returns a failed HRESULT and leaves error
// information on the thread (source ProgID, interface, description).
#pragma once

#include "oleauto.h"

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
    adInteger = 3,
    adDouble = 5,
    adVariant = 12,
    adVarWChar = 202,
    adLongVarBinary = 205,
};

// ---- Identifiers ----

// Classes.  Connection and Recordset carry ADO's identifiers, so code that
// creates them by CLSID finds this component; Command has its own.
inline constexpr CLSID CLSID_Connection = {
    0x00000514, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
inline constexpr CLSID CLSID_Recordset = {0x00000535, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
inline constexpr CLSID CLSID_Command = {0x5B6E3C41, 0x7D2A, 0x4E19, {0xA8, 0x3F, 0x21, 0xC4, 0x96, 0x0D, 0x5E, 0x71}};

// Interfaces.  _Recordset keeps ADO's identifier: hosts hand in recordsets
// that are asked for it.
inline constexpr IID IID__Recordset = {0x00000555, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
inline constexpr IID IID__Connection = {0x5B6E3C42, 0x7D2A, 0x4E19, {0xA8, 0x3F, 0x21, 0xC4, 0x96, 0x0D, 0x5E, 0x71}};
inline constexpr IID IID_Fields = {0x5B6E3C43, 0x7D2A, 0x4E19, {0xA8, 0x3F, 0x21, 0xC4, 0x96, 0x0D, 0x5E, 0x71}};
inline constexpr IID IID_Field = {0x5B6E3C44, 0x7D2A, 0x4E19, {0xA8, 0x3F, 0x21, 0xC4, 0x96, 0x0D, 0x5E, 0x71}};
inline constexpr IID IID__Command = {0x5B6E3C45, 0x7D2A, 0x4E19, {0xA8, 0x3F, 0x21, 0xC4, 0x96, 0x0D, 0x5E, 0x71}};

// The type library that describes them.
inline constexpr GUID LIBID_AdoSql = {0x5B6E3C40, 0x7D2A, 0x4E19, {0xA8, 0x3F, 0x21, 0xC4, 0x96, 0x0D, 0x5E, 0x71}};

// ---- Error codes callers may see ----

constexpr HRESULT adErrItemNotFound = (HRESULT)0x800A0CC1u;         // no such field in the collection
constexpr HRESULT adErrNoCurrentRecord = (HRESULT)0x800A0BCDu;      // BOF or EOF is true
constexpr HRESULT adErrInvalidArgument = (HRESULT)0x800A0BB9u;      // wrong type, out of range, conflict
constexpr HRESULT adErrIllegalOperation = (HRESULT)0x800A0C93u;     // not allowed in this context
constexpr HRESULT adErrFeatureNotAvailable = (HRESULT)0x800A0CB3u;  // the recordset does not support updating
constexpr HRESULT adErrObjectOpen = (HRESULT)0x800A0E79u;           // not allowed while open
constexpr HRESULT adErrObjectClosed = (HRESULT)0x800A0E78u;         // not allowed while closed
constexpr HRESULT adErrProviderNotFound = (HRESULT)0x800A0E7Au;     // provider cannot be found
constexpr HRESULT adErrInvalidConnection = (HRESULT)0x800A0E7Du;    // no usable connection
constexpr HRESULT DB_E_ERRORSOCCURRED = (HRESULT)0x80040E21u;       // multiple-step operation generated errors
constexpr HRESULT DB_E_PARAMNOTOPTIONAL = (HRESULT)0x80040E10u;     // a parameter has no value

// ---- Interfaces ----

struct Field;
struct Fields;
struct _Recordset;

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

struct _Command : IDispatch {
    STDMETHOD(get_ActiveConnection)(IDispatch** ppvObject) = 0;
    STDMETHOD(putref_ActiveConnection)(IDispatch* pCon) = 0;
    STDMETHOD(get_CommandText)(BSTR* pbstr) = 0;
    STDMETHOD(put_CommandText)(BSTR bstr) = 0;
    // The values bound to the command's ? placeholders when a Recordset
    // opens the command as its source: a VARIANT array, one value, or empty.
    STDMETHOD(get_ParameterValues)(VARIANT* pvar) = 0;
    STDMETHOD(put_ParameterValues)(VARIANT var) = 0;
    // Runs the command (one SELECT) and answers a read-only, forward-only
    // recordset.  Parameters: a VARIANT array of the values for the ?
    // placeholders in order (or one value); missing uses ParameterValues.
    STDMETHOD(Execute)(VARIANT* RecordsAffected, VARIANT* Parameters, LONG Options, _Recordset** ppiRs) = 0;
};
