/*
 * Runs a query on an SQLite database and keeps the result as a cursor that can be walked, filtered
 * and, where plan and lock type allow, edited. Opening reads just the row keys if the plan is
 * updatable, and each row is then fetched by key when needed; otherwise it reads whole rows. Edits
 * gather in a pending row and reach the table through SaveEdit, which Update, the moves, AddNew
 * and SetFilter call. Closing commits what was saved. Code that needs both locks takes the
 * cursor's mutex first and the engine's second.
 */
#include "platform/ado/engine/cursor.h"

#include "platform/ado/engine/ado_failure.h"
#include "platform/ado/engine/value_conversion.h"

namespace adosql {

namespace {

const char kClosed[] = "Operation is not allowed when the object is closed.";
const char kNoCurrentRow[] =
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation "
    "requires a current record.";
const char kReadOnly[] =
    "Current Recordset does not support updating. This may be a limitation of the provider, or "
    "of the selected locktype.";

// SQLITE_STATIC makes SQLite keep the pointer instead of a copy, so texts and blobs must stay
// alive and unchanged until the statement has been stepped. Lengths are in bytes: 3 UTF-16 units
// are passed as 6.
void Bind(sqlite3_stmt* statement, int index, const Cell& cell)
{
    if (auto* t = std::get_if<WString>(&cell))
        sqlite3_bind_text16(statement, index, t->data(), static_cast<int>(t->size() * sizeof(char16_t)), SQLITE_STATIC);
    else if (auto* i = std::get_if<int64_t>(&cell))
        sqlite3_bind_int64(statement, index, *i);
    else if (auto* d = std::get_if<double>(&cell))
        sqlite3_bind_double(statement, index, *d);
    else if (auto* b = std::get_if<Blob>(&cell))
        sqlite3_bind_blob(statement, index, b->data(), static_cast<int>(b->size()), SQLITE_STATIC);
    else
        sqlite3_bind_null(statement, index);
}

Cell ReadCell(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return static_cast<int64_t>(sqlite3_column_int64(statement, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement, column);
        case SQLITE_TEXT: {
            // Fetched before the length, because sqlite3_column_text16 may convert the value and
            // sqlite3_column_bytes16 then measures the UTF-16 form.
            const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(statement, column));
            const size_t length = static_cast<size_t>(sqlite3_column_bytes16(statement, column)) / sizeof(char16_t);
            return text ? WString(text, length) : WString();
        }
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(statement, column));
            return bytes ? Blob(bytes, bytes + sqlite3_column_bytes(statement, column)) : Blob();
        }
        default:
            return std::monostate{};
    }
}

// UTF-16 to UTF-8 into `out` (reused from row to row), an unpaired
// surrogate as U+FFFD, as the text conversions of the platform layer do.
void AppendUtf8(std::string& out, const WString& text)
{
    out.clear();
    out.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // A surrogate pair is one code point, and ++i consumes its second half. D83D DE00 gives
        // 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        }
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// A value of a written row.  Texts go in as UTF-8 from `scratch`, which
// must outlive the statement's step: the report databases keep UTF-8, so
// SQLite need not copy and convert every text itself.
void BindWritten(sqlite3_stmt* statement, int index, const Cell& cell, std::string& scratch)
{
    if (auto* t = std::get_if<WString>(&cell)) {
        AppendUtf8(scratch, *t);
        // Each column of a row needs a scratch of its own, since all texts are bound before the
        // step reads them.
        sqlite3_bind_text(statement, index, scratch.data(), static_cast<int>(scratch.size()), SQLITE_STATIC);
    } else {
        Bind(statement, index, cell);
    }
}

void BindParameters(sqlite3_stmt* statement, const std::vector<Cell>& parameters)
{
    for (size_t i = 0; i < parameters.size(); ++i) Bind(statement, static_cast<int>(i + 1), parameters[i]);
}

}  // namespace

// Relies on m_database being declared ahead of m_lease: members are initialised in declaration
// order, and the lease is moved from. The destructor does not run when a constructor throws, so
// the catch block must end the transaction itself.
Cursor::Cursor(DatabaseLease lease, const std::string& sql, const std::vector<Cell>& parameters, Options options)
    : m_database(lease.Shared()), m_lease(std::move(lease)), m_options(options)
{
    const bool forWriting = options.lockType != adLockReadOnly && options.lockType != adLockUnspecified;
    auto engine = LockEngine();
    const bool began = forWriting && m_database->BeginWrite();
    try {
        m_plan = m_database->Plan(sql);
        m_keyed = m_plan->Updatable();
        m_updatable = m_keyed && forWriting;
        const int expected = m_plan->parameterCount;
        if (static_cast<int>(parameters.size()) < expected)
            Fail(DB_E_PARAMNOTOPTIONAL, "No value given for one or more required parameters.");
        if (static_cast<int>(parameters.size()) > expected)
            Fail(adErrInvalidArgument, "More parameter values were given than the command has placeholders.");
        ReadRows(parameters);
    } catch (...) {
        // A transaction this open began holds nothing yet: end it.
        if (began) m_database->CommitWrites();
        throw;
    }
    // Finish commits just for updatable cursors, so a transaction begun for a query that proves
    // not updatable has to end here.
    if (began && !m_updatable) m_database->CommitWrites();
}

Cursor::~Cursor() { Abandon(); }

void Cursor::ReadRows(const std::vector<Cell>& parameters)
{
    Database& db = *m_database;
    // This pass fixes the rows and their order. For a keyed cursor, column 0 is the key and the
    // cells wait for LoadRow.
    sqlite3_stmt* statement = db.Statement(m_keyed ? m_plan->keysSql : m_plan->sql);
    StatementUse use(statement);
    BindParameters(statement, parameters);
    const int columns = static_cast<int>(Columns().columns.size());
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (m_keyed) {
            m_keys.push_back(sqlite3_column_int64(statement, 0));
        } else {
            std::vector<Cell> row;
            row.reserve(columns);
            for (int i = 0; i < columns; ++i) row.push_back(ReadCell(statement, i));
            m_rows.push_back(std::move(row));
        }
    }
    if (rc != SQLITE_DONE) FailEngine(db.Handle(), "Reading \"" + m_plan->sql + "\"");
}

// Tests for open while holding the mutex, so a Close on another thread cannot slip in between the
// test and the work. The caller keeps the guard for its whole operation; SaveEdit, CurrentRow and
// other helpers take no cursor lock and rely on it.
Cursor::Guard Cursor::LockOpen()
{
    Guard guard(m_mutex);
    if (!m_open) Fail(adErrObjectClosed, kClosed);
    return guard;
}

bool Cursor::IsOpen() { return m_open.load(); }

void Cursor::Close()
{
    auto guard = LockOpen();
    if (m_editMode != adEditNone)
        Fail(adErrIllegalOperation,
             "Operation is not allowed in this context: an edit is pending; call Update or CancelUpdate first.");
    Finish();
}

void Cursor::Abandon() noexcept
{
    Guard guard(m_mutex);
    if (!m_open) return;
    DropEdit();
    try {
        Finish();
    } catch (...) {
        // Nobody is left to tell; the rows stay in the open transaction and
        // the next close on the file commits them.
        m_open = false;
        m_lease.Reset();
    }
}

void Cursor::Finish()
{
    // The commit comes first: if it throws, the cursor is still open with its rows and position,
    // and Close can be tried again. The lease goes last, after the database has been used.
    if (m_updatable) {
        auto engine = LockEngine();
        m_database->CommitWrites();
    }
    m_open = false;
    m_keys = {};
    m_rows = {};
    m_filtered.reset();
    m_current.clear();
    m_lease.Reset();
}

// ---- Position ----

void Cursor::RequireCurrentRow() const
{
    if (!HasCurrentRow()) Fail(adErrNoCurrentRecord, kNoCurrentRow);
}

// m_current belongs to the old position; without clearing the flag, CurrentRow would go on giving
// the row left behind.
void Cursor::MovedTo(size_t position)
{
    m_position = position;
    m_currentLoaded = false;
}

// Moves go to the first row or forward, so BOF is true just for an empty row set, and not while a
// row is being added.
bool Cursor::AtBOF()
{
    auto guard = LockOpen();
    return m_editMode != adEditAdd && RowCount() == 0;
}

bool Cursor::AtEOF()
{
    auto guard = LockOpen();
    return m_editMode != adEditAdd && !HasCurrentRow();
}

void Cursor::MoveFirst()
{
    auto guard = LockOpen();
    // Saving comes before the count: a row added to an empty set makes this move possible.
    if (m_editMode != adEditNone) SaveEdit();
    if (RowCount() == 0) Fail(adErrNoCurrentRecord, kNoCurrentRow);
    MovedTo(0);
}

void Cursor::MoveNext()
{
    auto guard = LockOpen();
    if (m_editMode != adEditNone) SaveEdit();
    RequireCurrentRow();
    // A row saved from AddNew is current and last, so the move ends at EOF: added to 3 rows it has
    // position 3, and this makes it 4.
    MovedTo(m_position + 1);
}

// ---- Rows ----

sqlite3_stmt* Cursor::CachedStatement(const std::string& sql, sqlite3_stmt*& cached, uint64_t& epoch)
{
    // The pointer and the epoch are compared, not the text, so whoever changes sql must set cached
    // to null first, as InsertRow and UpdateRow do.
    if (!cached || epoch != m_database->StatementEpoch()) {
        cached = m_database->Statement(sql);
        epoch = m_database->StatementEpoch();
    }
    return cached;
}

void Cursor::LoadRow(int64_t key, std::vector<Cell>& row)
{
    sqlite3_stmt* statement = CachedStatement(m_plan->rowSql, m_rowStatement, m_rowEpoch);
    StatementUse use(statement);
    sqlite3_bind_int64(statement, 1, key);
    const int rc = sqlite3_step(statement);
    // No row for the key means it is gone since the keys were read. SetFilter relies on this code
    // to tell that from a real failure.
    if (rc == SQLITE_DONE) Fail(adErrNoCurrentRecord, kNoCurrentRow);
    if (rc != SQLITE_ROW) FailEngine(m_database->Handle(), "Reading a row of \"" + m_plan->sql + "\"");
    const int columns = std::min(static_cast<int>(Columns().columns.size()), sqlite3_column_count(statement));
    row.clear();
    row.reserve(Columns().columns.size());
    for (int i = 0; i < columns; ++i) row.push_back(ReadCell(statement, i));
    row.resize(Columns().columns.size());
}

const std::vector<Cell>& Cursor::CurrentRow()
{
    RequireCurrentRow();
    if (!m_keyed) return m_rows[RowAt(m_position)];
    // Loads on first use, so passing over rows costs no query. If LoadRow throws, the flag stays
    // false and the next read tries again.
    if (!m_currentLoaded) {
        auto engine = LockEngine();
        LoadRow(m_keys[RowAt(m_position)], m_current);
        m_currentLoaded = true;
    }
    return m_current;
}

void Cursor::GetValue(int column, VARIANT* value)
{
    auto guard = LockOpen();
    // The flag decides, since m_pending may still hold cells of an earlier edit. During an add
    // m_position is still at the old row, so unset columns must answer null before CurrentRow is
    // asked.
    if (m_editMode != adEditNone && m_changed[column]) return ToVariant(m_pending[column], value);
    if (m_editMode == adEditAdd) return ToVariant(Cell{}, value);  // not set yet
    ToVariant(CurrentRow()[column], value);
}

// ---- Edits ----

EditModeEnum Cursor::EditMode()
{
    auto guard = LockOpen();
    return m_editMode;
}

void Cursor::BeginEdit()
{
    // Values left from the last edit keep their storage for the next puts;
    // what the new edit does not set reads as null.
    m_pending.resize(Columns().columns.size());
    m_written.resize(Columns().columns.size());
    m_changed.assign(Columns().columns.size(), 0);
    m_changedCount = 0;
}

void Cursor::DropEdit()
{
    if (m_editMode == adEditAdd) m_position = m_positionBeforeAdd;
    m_editMode = adEditNone;
    m_changed.clear();
    m_changedCount = 0;
}

void Cursor::AddNew()
{
    auto guard = LockOpen();
    if (!m_updatable) Fail(adErrFeatureNotAvailable, kReadOnly);
    if (m_editMode != adEditNone) SaveEdit();
    BeginEdit();
    // Taken after the save above, which may have moved to a row it inserted; CancelUpdate returns
    // there.
    m_positionBeforeAdd = m_position;
    m_editMode = adEditAdd;
}

void Cursor::PutValue(int column, const VARIANT& value)
{
    auto guard = LockOpen();
    if (!m_updatable) Fail(adErrFeatureNotAvailable, kReadOnly);
    const ColumnInfo& info = Columns().columns[column];
    // Texts into text columns, the common case, reuse the pending row's
    // storage; everything else is converted and checked.
    const bool plainText =
        value.vt == VT_BSTR && info.writable && (info.kind == ColumnKind::Text || info.kind == ColumnKind::Any);
    Cell cell;
    // Conversion runs before the edit begins, so a refused value does not start one.
    if (!plainText) cell = ToColumnValue(value, info);
    if (m_editMode == adEditNone) {
        RequireCurrentRow();
        BeginEdit();
        m_editMode = adEditInProgress;
    }
    if (plainText) {
        const BSTR text = value.bstrVal;
        // A null BSTR becomes an empty text, not a null value.
        const size_t length = text ? SysStringLen(text) : 0;
        if (auto* held = std::get_if<WString>(&m_pending[column]))
            held->assign(text ? text : u"", length);
        else
            m_pending[column] = WString(text ? text : u"", length);
    } else {
        m_pending[column] = std::move(cell);
    }
    if (!m_changed[column]) {
        m_changed[column] = 1;
        ++m_changedCount;
    }
}

void Cursor::Update()
{
    auto guard = LockOpen();
    if (m_editMode != adEditNone) SaveEdit();
}

void Cursor::CancelUpdate()
{
    auto guard = LockOpen();
    DropEdit();
}

// If the write throws, the edit mode, values and flags remain, so the caller can correct a value
// and update again, or cancel.
void Cursor::SaveEdit()
{
    auto engine = LockEngine();
    m_database->BeginWrite();
    if (m_editMode == adEditAdd)
        InsertRow();
    else
        UpdateRow();
    m_editMode = adEditNone;
    m_changed.clear();
    m_changedCount = 0;
}

void Cursor::InsertRow()
{
    const auto& columns = Columns().columns;
    // One byte per column, 1 if set; rows that set the same columns reuse the SQL. With a and c
    // set out of a, b, c, the mask is 1 0 1 and the text, quoting aside, INSERT INTO t (a, c)
    // VALUES (?1, ?2).
    std::string mask(m_changed.begin(), m_changed.end());
    if (mask != m_insertMask || m_insertSql.empty()) {
        std::string names, values;
        int n = 0;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (!m_changed[i]) continue;
            const char* separator = n++ ? ", " : "";
            names += separator + columns[i].quotedName;
            values += separator + ("?" + std::to_string(n));
        }
        // A row with nothing set is still inserted, but an empty column list is not valid SQL.
        m_insertSql = "INSERT INTO " + m_plan->table->quotedName +
                      (n ? " (" + names + ") VALUES (" + values + ")" : std::string(" DEFAULT VALUES"));
        m_insertMask = std::move(mask);
        m_insertStatement = nullptr;
    }
    sqlite3_stmt* statement = CachedStatement(m_insertSql, m_insertStatement, m_insertEpoch);
    {
        StatementUse use(statement);
        int n = 0;
        for (size_t i = 0; i < columns.size(); ++i)
            if (m_changed[i]) BindWritten(statement, ++n, m_pending[i], m_written[i]);
        if (sqlite3_step(statement) != SQLITE_DONE)
            FailEngine(m_database->Handle(), "Adding a row to " + m_plan->table->name);
    }
    // SQLite keeps this value per connection, so it must be read before another insert runs, while
    // SaveEdit still holds the engine lock.
    m_keys.push_back(sqlite3_last_insert_rowid(m_database->Handle()));
    // The new row is shown even if it does not match, until the filter is set again.
    if (m_filtered) m_filtered->push_back(m_keys.size() - 1);
    m_position = RowCount() - 1;
    // The new row stays current.  Columns left out took their defaults,
    // which only the table knows.
    m_currentLoaded = m_changedCount == columns.size();
    // The swap also hands the old row's storage to the next edit.
    if (m_currentLoaded) std::swap(m_current, m_pending);
}

void Cursor::UpdateRow()
{
    const auto& columns = Columns().columns;
    if (m_changedCount == 0) return;
    std::string mask(m_changed.begin(), m_changed.end());
    if (mask != m_updateMask || m_updateSql.empty()) {
        std::string assignments;
        int n = 0;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (!m_changed[i]) continue;
            const char* separator = n++ ? ", " : "";
            assignments += separator + columns[i].quotedName + " = ?" + std::to_string(n);
        }
        // The key takes the placeholder after the last column: with two columns set they are ?1
        // and ?2, and the key is ?3.
        m_updateSql = "UPDATE " + m_plan->table->quotedName + " SET " + assignments + " WHERE " +
                      m_plan->table->keyName + " = ?" + std::to_string(n + 1);
        m_updateMask = std::move(mask);
        m_updateStatement = nullptr;
    }
    const int64_t key = m_keys[RowAt(m_position)];
    sqlite3_stmt* statement = CachedStatement(m_updateSql, m_updateStatement, m_updateEpoch);
    {
        StatementUse use(statement);
        int n = 0;
        for (size_t i = 0; i < columns.size(); ++i)
            if (m_changed[i]) BindWritten(statement, ++n, m_pending[i], m_written[i]);
        sqlite3_bind_int64(statement, n + 1, key);
        if (sqlite3_step(statement) != SQLITE_DONE)
            FailEngine(m_database->Handle(), "Updating a row of " + m_plan->table->name);
    }
    // SQLite counts a matched row even when its values stay the same, so zero means the row is
    // gone.
    if (sqlite3_changes(m_database->Handle()) == 0) Fail(adErrNoCurrentRecord, kNoCurrentRow);
    if (m_currentLoaded)
        for (size_t i = 0; i < columns.size(); ++i)
            if (m_changed[i]) std::swap(m_current[i], m_pending[i]);
}

// ---- Filter ----

namespace {

class CellsView : public filter::RowView {
public:
    explicit CellsView(const std::vector<Cell>& cells) : m_cells(cells) {}
    const Cell& Value(int column) const override { return m_cells[column]; }

private:
    const std::vector<Cell>& m_cells;
};

// "" or adFilterNone show every row; a text is criteria.
std::optional<WString> CriteriaText(const VARIANT& given)
{
    // Looks through one level of reference to a variant.
    const VARIANT* v = given.vt == (VT_BYREF | VT_VARIANT) && given.pvarVal ? given.pvarVal : &given;
    switch (v->vt) {
        case VT_BSTR: {
            WString text = v->bstrVal ? WString(v->bstrVal, SysStringLen(v->bstrVal)) : WString();
            if (text.find_first_not_of(u" \t") == WString::npos) return std::nullopt;
            return text;
        }
        case VT_EMPTY:
            return std::nullopt;
        case VT_I2:
            if (v->iVal == adFilterNone) return std::nullopt;
            break;
        case VT_I4:
            if (v->lVal == adFilterNone) return std::nullopt;
            break;
        default:
            break;
    }
    Fail(adErrInvalidArgument,
         "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another. (Filter "
         "takes a criteria text or adFilterNone.)");
}

}  // namespace

void Cursor::SetFilter(const VARIANT& criteria)
{
    auto guard = LockOpen();
    std::optional<WString> text = CriteriaText(criteria);
    std::optional<filter::Criteria> parsed;
    // Parsed before anything changes, so faulty criteria leave the pending edit, the old filter
    // and the position as they were.
    if (text) parsed = filter::Criteria::Parse(*text, Columns().index);
    // The scan reads stored rows, so an edit must be saved first to be judged by its new values.
    if (m_editMode != adEditNone) SaveEdit();

    if (!parsed) {
        m_filtered.reset();
    } else {
        std::vector<size_t> matching;
        // Counts the whole set, because a new filter replaces the old one rather than narrowing
        // it. If rows 1 and 3 match, m_filtered becomes {1, 3} and position 1 means row 3.
        const size_t count = m_keyed ? m_keys.size() : m_rows.size();
        auto engine = LockEngine();
        std::vector<Cell> row;
        for (size_t i = 0; i < count; ++i) {
            if (m_keyed) {
                try {
                    LoadRow(m_keys[i], row);
                } catch (const AdoFailure& failure) {
                    if (failure.Code() == adErrNoCurrentRecord) continue;  // removed meanwhile
                    throw;
                }
            }
            if (parsed->Matches(CellsView(m_keyed ? row : m_rows[i]))) matching.push_back(i);
        }
        // Replaced once the scan is complete, so a failure on the way keeps the old filter.
        m_filtered = std::move(matching);
    }
    m_filterText = std::move(text);
    MovedTo(0);
}

void Cursor::GetFilter(VARIANT* criteria)
{
    auto guard = LockOpen();
    // VariantInit does not free earlier contents, so the variant passed in must own nothing. A
    // BSTR returned in it is the caller's to free.
    VariantInit(criteria);
    if (!m_filterText) {
        criteria->vt = VT_I4;
        criteria->lVal = adFilterNone;
        return;
    }
    BSTR text = SysAllocStringLen(m_filterText->data(), static_cast<UINT>(m_filterText->size()));
    if (!text) Fail(E_OUTOFMEMORY, "Out of memory");
    criteria->vt = VT_BSTR;
    criteria->bstrVal = text;
}

}  // namespace adosql
