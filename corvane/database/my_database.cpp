/*
 * Opens a Jet database through ADO and keeps one connection and one recordset for reading and
 * editing rows. Open builds both in local pointers and stores them in the members only after its
 * steps have succeeded; the row methods then work on the stored recordset until Close or the
 * destructor gives it up. A row is written with AddNew, Set for its columns and then Update, and
 * rows are read by looping over IsEOF, Get and MoveNext. Set caches Field objects in m_fields, so
 * code that replaces or closes the recordset must drop them first.
 */
#include "my_database.h"

#include "corvane/database/ado_calls.h"
#include "corvane/framework/error_log.h"
#include "corvane/framework/exception_text.h"

namespace corvane {

namespace {

const WString kNoText;

// Starts COM on the calling thread for one operation and stops it again on
// every way out, exceptions included.
class ComStart {
public:
    ComStart() : m_status(CoInitialize(nullptr)) {}
    ComStart(const ComStart&) = delete;
    ComStart& operator=(const ComStart&) = delete;
    ~ComStart()
    {
        // S_FALSE, the answer when COM already runs on this thread, counts as success and needs
        // its own CoUninitialize; a failed start must not be balanced, or it would undo somebody
        // else's.
        if (SUCCEEDED(m_status)) CoUninitialize();
    }
    bool Failed() const { return FAILED(m_status); }
    HRESULT Status() const { return m_status; }

private:
    HRESULT m_status;
};

void Log(const CErrorLog& log, DWORD code, const WString& text, const WString& step, const WString& item = kNoText)
{
    log.WriteError(code, text, step, item, kNoText);
}

// Created on first use and used by Open and Close; the row operations log through PlainLog, which
// is built without a name.
const CErrorLog& OpenCloseLog()
{
    static const CErrorLog log(OLESTR("MyDatabase"));
    return log;
}

const CErrorLog& PlainLog()
{
    static const CErrorLog log;
    return log;
}

// Each text becomes an input parameter of the command, in placeholder order.
// ADO refuses a variable-length parameter of size 0, so an empty text still
// declares one character.
void AppendTextParameters(_Command* command, const std::vector<WString>& values)
{
    comrt::ComPtr<Parameters> parameters;
    comrt::ThrowIfFailed(command->get_Parameters(parameters.Put()), IID__Command);
    const CallText noName(kNoText);
    for (const WString& value : values) {
        CallText text(value);
        VARIANT bound;
        VariantInit(&bound);
        bound.vt = VT_BSTR;
        // `bound` borrows the BSTR from `text` and is therefore not cleared; `text` lives until
        // the end of this pass, after CreateParameter has used it.
        bound.bstrVal = text.Get();
        // The size counts characters, not bytes: "abc" declares 3.
        const ADO_LONGPTR size = value.empty() ? 1 : static_cast<ADO_LONGPTR>(value.size());
        comrt::ComPtr<_Parameter> parameter;
        comrt::ThrowIfFailed(
            command->CreateParameter(noName.Get(), adVarWChar, adParamInput, size, bound, parameter.Put()),
            IID__Command);
        comrt::ThrowIfFailed(parameters->Append(parameter.Get()), IID_Parameters);
    }
}

}  // namespace

MyDatabase::~MyDatabase()
{
    // An exception leaving a destructor would end the program, so it stops here.
    try {
        if (IsOpen()) Close();
    } catch (...) {
    }
    // Close can return early or stop halfway with pointers still set, so they are dropped here in
    // any case, dependents first: fields, recordset, connection.
    ForgetFields();
    m_pRecordset.Reset();
    m_pConnection.Reset();
}

void MyDatabase::Open(const WString& dbName, const WString& query, BOOL logVersion)
{
    Open(dbName, query, {}, logVersion);
}

// Reports failure in two ways: a failed COM start, object creation or ADO Open call is logged and
// returns, while a failed property or parameter call raises. Either way the members stay as they
// were, so an earlier recordset remains in place.
void MyDatabase::Open(const WString& dbName, const WString& query, const std::vector<WString>& values, BOOL logVersion)
{
    const CErrorLog& log = OpenCloseLog();
    // Declared before the COM pointers, so on an early return they are released first and COM is
    // stopped last.
    ComStart com;
    if (com.Failed()) {
        Log(log, static_cast<DWORD>(com.Status()), OLESTR("CoInitialize"), OLESTR("Open"));
        return;
    }

    comrt::ComPtr<_Connection> connection;
    HRESULT hr = CoCreateInstance(CLSID_Connection, nullptr, CLSCTX_ALL, IID__Connection, connection.PutVoid());
    if (FAILED(hr)) {
        Log(log, static_cast<DWORD>(hr), OLESTR("Cn-Create Instance"), OLESTR("Open"));
        return;
    }
    // Has to come before Open, as ADO lets the provider change only while the connection is
    // closed. The temporary CallText lives to the end of the statement, so its BSTR is valid
    // during the call.
    comrt::ThrowIfFailed(connection->put_Provider(CallText(OLESTR("Microsoft.JET.OLEDB.4.0")).Get()), IID__Connection);
    if (logVersion) {
        BSTR version = nullptr;
        comrt::ThrowIfFailed(connection->get_Version(&version), IID__Connection);
        WString versionText = version ? WString(version, SysStringLen(version)) : WString();
        SysFreeString(version);
        Log(log, 0, kNoText, OLESTR("ADO Version"), versionText);
    }
    hr = connection->Open(CallText(dbName).Get(), CallText(kNoText).Get(), CallText(kNoText).Get(), 0);
    if (FAILED(hr)) {
        Log(log, static_cast<DWORD>(hr), OLESTR("Cn-Open"), OLESTR("Open"), dbName);
        return;
    }

    comrt::ComPtr<_Recordset> recordset;
    hr = CoCreateInstance(CLSID_Recordset, nullptr, CLSCTX_ALL, IID__Recordset, recordset.PutVoid());
    if (FAILED(hr)) {
        Log(log, static_cast<DWORD>(hr), OLESTR("Rs-Create Instance"), OLESTR("Open"));
        return;
    }
    // Set before the recordset opens; a later change of location would not affect an open one.
    comrt::ThrowIfFailed(recordset->put_CursorLocation(adUseServer), IID__Recordset);
    comrt::ThrowIfFailed(recordset->putref_ActiveConnection(connection.Get()), IID__Recordset);
    CallText queryText(query);
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_BSTR;
    source.bstrVal = queryText.Get();
    // With values, the query's ? placeholders are bound to them through a
    // command, so a value is always compared as written.
    comrt::ComPtr<_Command> command;
    if (!values.empty()) {
        hr = CoCreateInstance(CLSID_Command, nullptr, CLSCTX_ALL, IID__Command, command.PutVoid());
        if (FAILED(hr)) {
            Log(log, static_cast<DWORD>(hr), OLESTR("Cmd-Create Instance"), OLESTR("Open"));
            return;
        }
        comrt::ThrowIfFailed(command->putref_ActiveConnection(connection.Get()), IID__Command);
        comrt::ThrowIfFailed(command->put_CommandText(queryText.Get()), IID__Command);
        AppendTextParameters(command.Get(), values);
        // Overwriting the variant without clearing it is correct, because queryText still owns the
        // BSTR and `command` keeps its own reference.
        source.vt = VT_DISPATCH;
        source.pdispVal = command.Get();
    }
    // The connection argument stays missing because the source or the recordset already has one,
    // and ADO rejects it next to a command. The cursor is forward-only, so the rows are read in a
    // single pass.
    hr = recordset->Open(source, MissingArgument(), adOpenForwardOnly, adLockPessimistic, -1);
    if (FAILED(hr)) {
        Log(log, static_cast<DWORD>(hr), OLESTR("Rs-Open"), OLESTR("Open"), query);
        return;
    }
    ForgetFields();
    m_pConnection = std::move(connection);
    m_pRecordset = std::move(recordset);
    m_openHere = true;
}

int MyDatabase::AddNew()
{
    try {
        // Raised inside the try block, so a missing recordset ends as a log line and 0, not as an
        // exception for the caller.
        if (!m_pRecordset) comrt::RaiseComError(E_POINTER, IID__Recordset);
        if (RecordsetState(m_pRecordset.Get()) != adStateOpen) return 0;
        comrt::ThrowIfFailed(m_pRecordset->AddNew(MissingArgument(), MissingArgument()), IID__Recordset);
        return 1;
    } catch (...) {
        Log(PlainLog(), 0, CurrentExceptionText(OLESTR("AddNew")), OLESTR("AddNew"));
        return 0;
    }
}

// Takes over the content of `value`: it is cleared after a write and after a handled failure
// alike. Pass a variant that owns its data, since a borrowed BSTR would be freed twice, and do not
// expect the content afterwards.
int MyDatabase::Set(const WString& column, VARIANT& value)
{
    int result = 0;
    try {
        if (!m_pRecordset) comrt::RaiseComError(E_POINTER, IID__Recordset);
        // With m_openHere set the state is not queried. Otherwise a closed recordset skips the
        // write and gives 0 without a log line.
        if (m_openHere || RecordsetState(m_pRecordset.Get()) != adStateClosed) {
            comrt::ThrowIfFailed(FieldFor(column)->put_Value(value), IID_Field);
            result = 1;
        }
    } catch (...) {
        const CErrorLog& log = PlainLog();
        Log(log, 0, CurrentExceptionText(OLESTR("MyDatabase::Set")), OLESTR("Set"));
        if (value.vt == VT_BSTR) {
            WString text = value.bstrVal ? WString(value.bstrVal, SysStringLen(value.bstrVal)) : WString();
            log.WriteLine(OLESTR("***\tBegin Database Error Dump. ***"));
            log.WriteLine(OLESTR("Unable to insert into the field '") + column + OLESTR("' the value : '") + text);
            log.WriteLine(OLESTR("***\tEnd Database Error Dump. ***"));
        }
    }
    // Comes last because the dump above still reads the text.
    VariantClear(&value);
    return result;
}

// The returned pointer is borrowed from m_fields and must not be released or kept past
// ForgetFields. A cached Field serves later rows too, because an ADO Field follows the recordset's
// current row.
Field* MyDatabase::FieldFor(const WString& column)
{
    for (auto& [name, field] : m_fields)
        if (name == column) return field.Get();
    comrt::ComPtr<Field> field = FieldOf(m_pRecordset.Get(), column);
    m_fields.emplace_back(column, std::move(field));
    return m_fields.back().second.Get();
}

int MyDatabase::Update()
{
    const CErrorLog& log = PlainLog();
    ComStart com;
    if (com.Failed()) {
        Log(log, static_cast<DWORD>(com.Status()), OLESTR("CoInitialize"), OLESTR("Update"));
        return 0;
    }
    try {
        if (!m_pRecordset) comrt::RaiseComError(E_POINTER, IID__Recordset);
        // A closed recordset gives 0 without a log line, unlike a failed save.
        if (RecordsetState(m_pRecordset.Get()) == adStateClosed) return 0;
        comrt::ThrowIfFailed(m_pRecordset->Update(MissingArgument(), MissingArgument()), IID__Recordset);
        return 1;
    } catch (...) {
        Log(log, 0, CurrentExceptionText(OLESTR("Update")), OLESTR("Update"));
    }
    // An object that never opened has nothing to look at: the calling step
    // learns of it through its own handler.
    if (!m_pRecordset) comrt::RaiseComError(E_POINTER, IID__Recordset);
    _Recordset* recordset = m_pRecordset.Get();
    // The state is tested first because ADO cannot answer EOF on a closed recordset. A refused
    // edit is cancelled because ADO would otherwise try to save it again on the next AddNew or
    // move. These calls are outside the try block, so their errors reach the caller.
    if (RecordsetState(recordset) == adStateOpen && !RecordsetAtEnd(recordset) && EditPending(recordset)) {
        Log(log, 0, OLESTR("Updation cancelled"), OLESTR("Update"));
        comrt::ThrowIfFailed(recordset->CancelUpdate(), IID__Recordset);
    }
    return 0;
}

// Gives 0 only when a value was read; 1 covers a closed recordset, the end, a null column and a
// failed read, and a failed COM start returns its HRESULT.
int MyDatabase::Get(const WString& column, VARIANT* value)
{
    // `value` must be initialized by the caller, because VariantClear frees whatever its type
    // claims it holds.
    VariantClear(value);
    value->vt = VT_NULL;
    const CErrorLog& log = PlainLog();
    ComStart com;
    if (com.Failed()) {
        Log(log, static_cast<DWORD>(com.Status()), OLESTR("CoInitialize"), OLESTR("Get"));
        return static_cast<int>(com.Status());
    }
    try {
        if (!m_pRecordset || RecordsetState(m_pRecordset.Get()) == adStateClosed || RecordsetAtEnd(m_pRecordset.Get()))
            return 1;
        comrt::ComPtr<Field> field = FieldOf(m_pRecordset.Get(), column);
        // The first read only tells null from data, so a null column leaves the output at VT_NULL.
        // The probe owns its copy and is cleared before the second read.
        VARIANT probe;
        VariantInit(&probe);
        comrt::ThrowIfFailed(field->get_Value(&probe), IID_Field);
        const bool isNull = probe.vt == VT_NULL;
        VariantClear(&probe);
        if (isNull) return 1;
        VariantClear(value);
        comrt::ThrowIfFailed(field->get_Value(value), IID_Field);
        return 0;
    } catch (...) {
        Log(log, 0, OLESTR("Exception in MyDatabase::Get"), OLESTR("Get"));
        return 1;
    }
}

void MyDatabase::MoveNext()
{
    const CErrorLog& log = PlainLog();
    ComStart com;
    if (com.Failed()) {
        Log(log, static_cast<DWORD>(com.Status()), OLESTR("CoInitialize"), OLESTR("MoveNext"));
        return;
    }
    try {
        // Moving on from the end is an error in ADO, so a call there does nothing.
        if (!m_pRecordset || RecordsetState(m_pRecordset.Get()) != adStateOpen || RecordsetAtEnd(m_pRecordset.Get()))
            return;
        if (FAILED(m_pRecordset->MoveNext())) Log(log, 0, OLESTR("MoveNext operation failed"), OLESTR("MoveNext"));
    } catch (...) {
        Log(log, 0, OLESTR("Exception in MyDatabase::MoveNext"), OLESTR("MoveNext"));
    }
}

bool MyDatabase::IsEOF()
{
    // A missing or unopened recordset counts as the end, so a read loop on an object that never
    // opened runs zero times.
    if (!m_pRecordset || RecordsetState(m_pRecordset.Get()) != adStateOpen) return true;
    return RecordsetAtEnd(m_pRecordset.Get());
}

// ADO moves to the first matching row, or to the end when none matches, so the position before the
// call is lost and IsEOF has to be asked again.
void MyDatabase::SetFilter(const WString& criteria)
{
    if (!m_pRecordset || RecordsetState(m_pRecordset.Get()) != adStateOpen) return;
    CallText text(criteria);
    VARIANT filter;
    VariantInit(&filter);
    filter.vt = VT_BSTR;
    filter.bstrVal = text.Get();
    comrt::ThrowIfFailed(m_pRecordset->put_Filter(filter), IID__Recordset);
}

void MyDatabase::Close()
{
    const CErrorLog& log = OpenCloseLog();
    ComStart com;
    if (com.Failed()) {
        Log(log, static_cast<DWORD>(com.Status()), OLESTR("CoInitialize"), OLESTR("Close"));
        return;
    }
    ForgetFields();  // they belong to the recordset closed here
    try {
        if (m_pRecordset) {
            _Recordset* recordset = m_pRecordset.Get();
            if (RecordsetState(recordset) == adStateOpen) {
                // ADO refuses to close a recordset while an edit is in progress, so the edit is
                // given up first.
                if (!RecordsetAtEnd(recordset) && EditPending(recordset)) {
                    Log(log, 0, OLESTR("Updation cancelled"), OLESTR("Close"));
                    comrt::ThrowIfFailed(recordset->CancelUpdate(), IID__Recordset);
                }
                comrt::ThrowIfFailed(recordset->Close(), IID__Recordset);
            }
            m_pRecordset.Reset();
        }
        // The connection goes after the recordset, since closing it first would also close the
        // recordsets active on it.
        if (m_pConnection) {
            LONG state = adStateClosed;
            comrt::ThrowIfFailed(m_pConnection->get_State(&state), IID__Connection);
            if (state == adStateOpen)
                comrt::ThrowIfFailed(m_pConnection->Close(), IID__Connection);
            else
                Log(log, 0, OLESTR("State Not 0 Cn"), OLESTR("Close"));
            m_pConnection.Reset();
        }
    } catch (...) {
        // The first error ends the remaining steps, and a pointer not yet reset stays set.
        Log(log, 0, CurrentExceptionText(OLESTR("MyDatabse::Close")), OLESTR("Close"));
    }
}

}  // namespace corvane
