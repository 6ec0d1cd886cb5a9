// The cases every table of the row-class pattern runs (see RowTableSuite.h).
#include "RowTableSuite.h"

#include <algorithm>
#include <sstream>

#include "SqlQuote.h"

namespace entity_test {

namespace {

using zub::db::ValueKind;

// An empty text gives an empty list, and a separator at the very end adds no empty item, so the
// newline that closes a psql result does not turn into an extra row.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, sep)) out.push_back(item);
    return out;
}

// The separator goes before every item but the first, so one item comes back bare and an empty
// list gives an empty string.
std::string join(const std::vector<std::string>& items, const std::string& sep) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? sep : std::string()) + items[i];
    return out;
}

// An empty trace gives an empty string instead of calling back() on an empty vector, so a
// statement that was never traced shows up as a failed comparison.
std::string lastSql(const std::vector<Traced>& trace) { return trace.empty() ? std::string() : trace.back().sql; }
std::string lastBinds(const std::vector<Traced>& trace) { return trace.empty() ? std::string() : trace.back().binds; }

// Whether a schema column can hold a value of this kind.
bool holds(const std::string& type, ValueKind kind) {
    switch (kind) {
    case ValueKind::String: return type == "character varying" || type == "text" || type == "character";
    case ValueKind::Int: return type == "integer";
    case ValueKind::Double:
    case ValueKind::Number: return type == "numeric" || type == "double precision";
    case ValueKind::Datetime: return type == "timestamp without time zone";
    }
    // A kind that no case names fits no column type, so ClassAndSchemaAgreeWithTheTable fails for
    // it until it is given a case here.
    return false;
}

} // namespace

void RowTableTest::SetUp() {
    DbTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the query below would run on a fixture that is not ready.
    if (HasFatalFailure()) return;
    // Column names are raised to upper case to match the names in the table description, while the
    // table name is lowered because PostgreSQL folds unquoted names that way. The coalesce gives
    // types without a length a 0, so the third field can always be read as a number.
    const std::string rows = db.psql(
        "SELECT upper(column_name), data_type, coalesce(character_maximum_length, 0) "
        "FROM information_schema.columns WHERE table_schema = 'public' AND table_name = lower('" +
        t().name + "') ORDER BY ordinal_position");
    for (const std::string& line : split(rows, '\n')) {
        const std::vector<std::string> f = split(line, '|');
        ASSERT_EQ(f.size(), 3u) << line;
        schema.push_back({f[0], f[1], std::stoi(f[2])});
    }
}

// Returns a reference into the row itself, so callers can both read and change the member. An
// unknown name throws, which ends the test with the column and table named.
zub::db::DValue& RowTableTest::col(entity::RowEntity& row, const std::string& name) const {
    for (const entity::Column& c : t().table().columns())
        if (name == c.name) return c.value(row);
    throw std::runtime_error("no column " + name + " in class of " + t().name);
}

std::vector<std::string> RowTableTest::names() const {
    // Spaces are dropped before the split, so "A, B" gives "A" and "B". The statement texts use
    // t().columns with its spacing untouched.
    std::string list = t().columns;
    list.erase(std::remove(list.begin(), list.end(), ' '), list.end());
    return split(list, ',');
}

bool RowTableTest::isKey(const std::string& name) const {
    return std::find(t().keys.begin(), t().keys.end(), name) != t().keys.end();
}

// Builds the one text that stands for a column and seed; fill, the key conditions and the expected
// results all take it from here. The column's position goes into the value, so neighbouring
// columns differ and a swap shows. The seed must stay a single digit, because it is added to '0'
// for strings.
std::string RowTableTest::valueText(const std::string& name, int seed) const {
    const std::vector<std::string> cols = names();
    const int i = static_cast<int>(std::find(cols.begin(), cols.end(), name) - cols.begin());
    // Used for columns whose schema width is 0, that is, without a length limit.
    int width = 30;
    for (const SchemaColumn& s : schema)
        if (s.name == name && s.width > 0) width = s.width;
    // A blank row, needed only to learn which kind the column's member has.
    auto probe = fresh();
    switch (col(*probe, name).kind()) {
    case ValueKind::String: {
        // The seed's digit last, so key values of different seeds differ.
        std::string base = "v" + std::to_string(i);
        // Cuts the base so that one character stays free for the seed. Column 12 with seed 1 gives
        // "v121" in a wide column; at width 3 "v12" is cut to "v1" and the result is "v11". At
        // width 1 only the seed's digit remains.
        if (static_cast<int>(base.size()) >= width) base = base.substr(0, static_cast<std::size_t>(width - 1));
        return base + static_cast<char>('0' + seed);
    }
    // Column 2 with seed 1 gives 22.
    case ValueKind::Int: return std::to_string(10 * i + seed + 1);
    case ValueKind::Double:
    // Column 2 with seed 1 gives "201.25". The fraction .25 is exact in binary, so a double holds
    // the value without rounding.
    case ValueKind::Number: return std::to_string(100 * i + seed) + ".25";
    // The remainders keep month, hour and minute in range for any column position. Column 13 with
    // seed 1 gives 2 February 2024, 13:31:01.
    case ValueKind::Datetime: return zub::Datetime(2024, 1 + i % 12, 1 + seed, i % 24, (7 * i) % 60, seed).toString();
    }
    return "";
}

// With keysOnly the other members are left as they are, so two calls can be layered: a full fill
// with seed 2 followed by a key fill with seed 1 gives new contents under the old key.
void RowTableTest::fill(entity::RowEntity& row, int seed, bool keysOnly) const {
    for (const std::string& name : names()) {
        if (keysOnly && !isKey(name)) continue;
        zub::db::DValue& v = col(row, name);
        const std::string text = valueText(name, seed);
        // The kind decides which derived type the cast names, so the assignment that runs is that
        // of the member's own class.
        switch (v.kind()) {
        case ValueKind::String: static_cast<zub::db::DString&>(v) = text; break;
        case ValueKind::Int: static_cast<zub::db::DInt&>(v) = std::stoi(text); break;
        case ValueKind::Double: static_cast<zub::db::DDouble&>(v) = std::stod(text); break;
        case ValueKind::Number: static_cast<zub::db::DNumber&>(v) = zub::BigNumber(text); break;
        case ValueKind::Datetime: static_cast<zub::db::DDatetime&>(v) = zub::Datetime::parse(text); break;
        }
    }
}

// Writes the key values into the text instead of placeholders, because db.psql is given a finished
// statement.
std::string RowTableTest::keyWhere(int seed) const {
    std::vector<std::string> parts;
    for (const std::string& k : t().keys) parts.push_back(k + " = " + entity::sqlQuote(valueText(k, seed)));
    return join(parts, " AND ");
}

// Casting the whole row to text puts every column into one string, so comparing two results shows
// a change in any of them. Without a matching row the result is empty, which the tests use as the
// sign that nothing is stored.
std::string RowTableTest::storedRow(int seed) const {
    return db.psql("SELECT r::text FROM " + t().name + " r WHERE " + keyWhere(seed));
}

std::string RowTableTest::insertText(const std::vector<std::string>& items) const {
    return "INSERT INTO " + t().name + " (" + t().columns + ") VALUES (" + join(items, ", ") + ")";
}

std::string RowTableTest::selectText() const { return "SELECT " + t().columns + " FROM " + t().name; }

// Numbers the key placeholders upwards from first: keys A and B with first 3 give " WHERE A=:3 AND
// B=:4". Selects and deletes start at 1, updates continue after the SET list.
std::string RowTableTest::keyText(int first) const {
    std::string out;
    for (const std::string& k : t().keys) {
        out += out.empty() ? " WHERE " : " AND ";
        out += k + "=:" + std::to_string(first++);
    }
    return out;
}

std::string RowTableTest::bindsText(const std::vector<std::pair<std::string, std::string>>& bound) const {
    std::vector<std::string> parts;
    // Bind positions count from 0 over the bound values alone, independent of the numbers in the
    // placeholders.
    int pos = 0;
    for (const auto& [name, value] : bound) {
        std::string v;
        // The empty value is tested before the mask, so a masked column without a value is
        // expected as NULL and not as "***".
        if (value.empty()) v = "NULL";
        else if (t().masked.count(name)) v = "***";
        else v = entity::sqlQuote(value);
        parts.push_back(std::to_string(pos++) + "=" + v);
    }
    return join(parts, ", ");
}

// Takes the values from the row as it stands at the call, in the order of t().keys. The const_cast
// is there because col accepts only a non-const row; the member is just read.
std::vector<std::pair<std::string, std::string>> RowTableTest::keyBinds(const entity::RowEntity& row) const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& k : t().keys)
        out.emplace_back(k, col(const_cast<entity::RowEntity&>(row), k).asString());
    return out;
}

// The class holds the table's columns in order, its key and its defaults,
// and the schema file defines the same table.
TEST_P(RowTableTest, ClassAndSchemaAgreeWithTheTable) {
    EXPECT_EQ(t().table().columnList(), t().columns);
    // The class keys are collected in column order, and the index query below sorts by position
    // within the primary key. Both must equal t().keys, so the key columns have to stand in the
    // same order in the table, the index and the description.
    std::vector<std::string> classKeys;
    for (const entity::Column& c : t().table().columns())
        if (c.key) classKeys.push_back(c.name);
    EXPECT_EQ(classKeys, t().keys);

    std::vector<std::string> schemaNames;
    for (const SchemaColumn& s : schema) schemaNames.push_back(s.name);
    EXPECT_EQ(schemaNames, names());
    EXPECT_EQ(db.psql("SELECT string_agg(upper(a.attname), ',' ORDER BY array_position(i.indkey::int2[], a.attnum)) "
                      "FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = ANY(i.indkey) "
                      "WHERE i.indrelid = lower('" + t().name + "')::regclass AND i.indisprimary"),
              join(t().keys, ","));

    auto row = fresh();
    for (const SchemaColumn& s : schema) {
        SCOPED_TRACE(s.name);
        const zub::db::DValue& v = col(*row, s.name);
        EXPECT_TRUE(holds(s.type, v.kind())) << s.type;
        // A column without a listed default has to start out null. One with a default has to
        // report that it is at its default and carry exactly the listed text.
        auto d = t().defaults.find(s.name);
        if (d == t().defaults.end()) {
            EXPECT_TRUE(v.isNull());
        } else {
            EXPECT_TRUE(v.getIsDefault());
            EXPECT_EQ(v.getDefault(), d->second);
        }
    }
}

// A fresh row with only its key set: NULL for every other column, the
// default's text where there is one, the key bound. Read back and written
// back, the row keeps its NULLs.
TEST_P(RowTableTest, FreshRowInsertsNullsAndDefaultsAndKeepsThem) {
    auto row = fresh();
    fill(*row, 1, true);
    std::vector<std::string> items, checks;
    std::vector<std::pair<std::string, std::string>> bound;
    int i = 0;
    for (const std::string& name : names()) {
        auto d = t().defaults.find(name);
        // The key is tested first, so a key column that also has a default is still expected as a
        // bound value.
        if (isKey(name)) {
            items.push_back(":" + std::to_string(i));
            bound.emplace_back(name, valueText(name, 1));
        } else if (d != t().defaults.end()) {
            // The default goes into the statement as SQL text and takes no bind, which is why
            // nothing is added to bound here.
            items.push_back(d->second);
            // SYSDATE: the database's time when the row was written.
            checks.push_back(d->second == "SYSDATE"
                                 ? "abs(extract(epoch FROM " + name + " - localtimestamp(0))) < 300"
                                 : "(" + name + " = " + d->second + ")");
        } else {
            items.push_back("NULL");
            checks.push_back(name + " IS NULL");
        }
        // Counts literal columns too. With columns A, K, B and key K, the key's placeholder is :1
        // although it is the only bind and sits at bind position 0.
        ++i;
    }
    clearTrace();
    ASSERT_EQ(row->insert(), zub::eSQLRtnOK) << row->dbError().what();
    EXPECT_EQ(lastSql(trace()), insertText(items));
    EXPECT_EQ(lastBinds(trace()), bindsText(bound));
    EXPECT_EQ(row->affactedRows(), 0);
    conn->commit();
    // The checks are joined with AND, so a single false or NULL result keeps the answer from being
    // "t".
    EXPECT_EQ(db.psql("SELECT " + join(checks, " AND ") + " FROM " + t().name + " WHERE " + keyWhere(1)), "t");

    // The row is read into a second object and written back unchanged. Comparing the full row text
    // proves that NULLs stay NULL and that a column filled by SYSDATE keeps its first time.
    const std::string before = storedRow(1);
    auto read = fresh();
    fill(*read, 1, true);
    ASSERT_EQ(read->findByPK(), zub::eSQLRtnOK);
    ASSERT_EQ(read->updateByPK(), zub::eSQLRtnOK) << read->dbError().what();
    EXPECT_EQ(read->affactedRows(), 1);
    conn->commit();
    EXPECT_EQ(storedRow(1), before);
}

// Every column set: one placeholder per column position, every value bound
// with its kind, and findByPK reads each value back.
TEST_P(RowTableTest, EveryColumnSetRoundTrips) {
    auto row = fresh();
    fill(*row, 1);
    std::vector<std::string> items;
    std::vector<std::pair<std::string, std::string>> bound;
    int i = 0;
    for (const std::string& name : names()) {
        items.push_back(":" + std::to_string(i++));
        bound.emplace_back(name, col(*row, name).asString());
    }
    clearTrace();
    ASSERT_EQ(row->insert(), zub::eSQLRtnOK) << row->dbError().what();
    EXPECT_EQ(lastSql(trace()), insertText(items));
    EXPECT_EQ(lastBinds(trace()), bindsText(bound));

    // Starts from a blank row with only the key, so the other values compared below can have come
    // only from the database.
    auto read = fresh();
    fill(*read, 1, true);
    clearTrace();
    ASSERT_EQ(read->findByPK(), zub::eSQLRtnOK) << read->dbError().what();
    // The placeholders of findByPK start at 1, while those of insert start at 0.
    EXPECT_EQ(lastSql(trace()), selectText() + keyText(1));
    EXPECT_EQ(lastBinds(trace()), bindsText(keyBinds(*read)));
    EXPECT_EQ(read->affactedRows(), 0);
    for (const std::string& name : names()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(col(*read, name).asString(), valueText(name, 1));
    }
}

// A null column is written NULL and takes no bind position: the numbers of
// the later placeholders stay, their bind positions close up. In insert the
// numbers are column positions, in updateByPK places in the SET list with
// the key after it.
TEST_P(RowTableTest, NullColumnsKeepPlaceholderNumbersAndTakeNoBind) {
    const std::vector<std::string> cols = names();
    auto row = fresh();
    fill(*row, 1);
    // Clears the non-key columns at even positions. With columns K, A, B, C, D and key K, B and D
    // become null, so the insert has :0, :1, NULL, :3, NULL and binds K, A, C at positions 0, 1,
    // 2.
    for (std::size_t i = 0; i < cols.size(); i += 2)
        if (!isKey(cols[i])) col(*row, cols[i]).reset();
    std::vector<std::string> items;
    std::vector<std::pair<std::string, std::string>> bound;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        if (col(*row, cols[i]).isNull()) {
            items.push_back("NULL");
        } else {
            items.push_back(":" + std::to_string(i));
            bound.emplace_back(cols[i], col(*row, cols[i]).asString());
        }
    }
    clearTrace();
    ASSERT_EQ(row->insert(), zub::eSQLRtnOK) << row->dbError().what();
    EXPECT_EQ(lastSql(trace()), insertText(items));
    EXPECT_EQ(lastBinds(trace()), bindsText(bound));

    // Now the other half null.
    fill(*row, 1);
    // The fill before this loop gives back the values the first half lost, then the non-key
    // columns at odd positions are cleared. In the same example the update reads A=NULL, B=:2,
    // C=NULL, D=:4 WHERE K=:5 and binds B, D, K at positions 0, 1, 2.
    for (std::size_t i = 1; i < cols.size(); i += 2)
        if (!isKey(cols[i])) col(*row, cols[i]).reset();
    std::string sets;
    std::vector<std::string> nullChecks;
    bound.clear();
    int k = 1;
    for (const std::string& name : cols) {
        if (isKey(name)) continue;
        sets += (k == 1 ? " " : ", ") + name + "=";
        if (col(*row, name).isNull()) {
            sets += "NULL";
            nullChecks.push_back(name + " IS NULL");
        } else {
            sets += ":" + std::to_string(k);
            bound.emplace_back(name, col(*row, name).asString());
        }
        // Moves on for null columns as well, so after the loop k is the number of the first key
        // placeholder.
        ++k;
    }
    // The key binds come last because the WHERE clause follows the SET list.
    for (const auto& kb : keyBinds(*row)) bound.push_back(kb);
    clearTrace();
    ASSERT_EQ(row->updateByPK(), zub::eSQLRtnOK) << row->dbError().what();
    EXPECT_EQ(lastSql(trace()), "UPDATE " + t().name + " SET " + sets + keyText(k));
    EXPECT_EQ(lastBinds(trace()), bindsText(bound));
    EXPECT_EQ(row->affactedRows(), 1);
    conn->commit();
    // A table with no non-key column at an odd position leaves nothing to check, and the SELECT
    // would have no condition to return.
    if (!nullChecks.empty()) {
        EXPECT_EQ(db.psql("SELECT " + join(nullChecks, " AND ") + " FROM " + t().name + " WHERE " + keyWhere(1)),
                  "t");
    }
}

// The first row is committed before the second insert is tried, so its survival does not depend on
// how the failed statement's transaction ends.
TEST_P(RowTableTest, DuplicateKeyGivesTwoAndKeepsTheStoredRow) {
    auto first = fresh();
    fill(*first, 1);
    ASSERT_EQ(first->insert(), zub::eSQLRtnOK) << first->dbError().what();
    conn->commit();
    const std::string before = storedRow(1);
    // Makes sure a row was really stored; otherwise the last comparison could pass on two empty
    // strings.
    ASSERT_NE(before, "");

    auto second = fresh();
    // Only the key matches the stored row and the other columns carry seed 2, so an insert that
    // overwrote the row would change its text.
    fill(*second, 2);
    fill(*second, 1, true);
    EXPECT_EQ(second->insert(), zub::eSQLRtnDuplicate);
    // 23505 is PostgreSQL's SQLSTATE for a unique violation.
    EXPECT_EQ(second->dbError().sqlcode(), zub::db::sqlstateToCode("23505"));
    EXPECT_EQ(second->affactedRows(), 0);
    conn->commit();
    EXPECT_EQ(storedRow(1), before);
}

// A key without a row: findByPK gives 1 and leaves the members, updateByPK
// (every non-key column NULL) and deleteByPK run and change nothing.
TEST_P(RowTableTest, MissingKeyIsNotFoundAndChangesNothing) {
    // No other test here uses seed 7, so none of them stores a row under this key.
    auto row = fresh();
    fill(*row, 7, true);
    EXPECT_EQ(row->findByPK(), zub::eSQLRtnNotFound);
    EXPECT_EQ(row->dbError().sqlcode(), -1);
    EXPECT_STREQ(row->dbError().what(), "No result found.");
    for (const std::string& name : names()) {
        SCOPED_TRACE(name);
        if (isKey(name))
            EXPECT_EQ(col(*row, name).asString(), valueText(name, 7));
        else
            EXPECT_FALSE(col(*row, name).isSet());
    }

    std::string sets;
    std::vector<std::pair<std::string, std::string>> bound;
    int k = 1;
    for (const std::string& name : names()) {
        if (isKey(name)) continue;
        sets += (k == 1 ? " " : ", ") + name + "=";
        // A column at its default is no null one: placeholder, its value bound.
        if (col(*row, name).isNull()) {
            sets += "NULL";
        } else {
            sets += ":" + std::to_string(k);
            bound.emplace_back(name, col(*row, name).asString());
        }
        ++k;
    }
    for (const auto& kb : keyBinds(*row)) bound.push_back(kb);
    clearTrace();
    EXPECT_EQ(row->updateByPK(), zub::eSQLRtnOK) << row->dbError().what();
    EXPECT_EQ(lastSql(trace()), "UPDATE " + t().name + " SET " + sets + keyText(k));
    EXPECT_EQ(lastBinds(trace()), bindsText(bound));
    // The update returned OK, so the return code does not tell a missing row from a changed one;
    // only the row count does.
    EXPECT_EQ(row->affactedRows(), 0);

    clearTrace();
    EXPECT_EQ(row->deleteByPK(), zub::eSQLRtnOK);
    EXPECT_EQ(lastSql(trace()), "DELETE FROM " + t().name + keyText(1));
    EXPECT_EQ(lastBinds(trace()), bindsText(keyBinds(*row)));
    EXPECT_EQ(row->affactedRows(), 0);
    conn->commit();
    // Also shows that the update did not create the row it failed to find.
    EXPECT_EQ(storedRow(7), "");
}

// The read, change, write of the handlers; a condition that excludes the row
// changes nothing; a delete counts its row once.
TEST_P(RowTableTest, StoredRowIsRewrittenAndDeleted) {
    auto row = fresh();
    fill(*row, 1);
    ASSERT_EQ(row->insert(), zub::eSQLRtnOK) << row->dbError().what();

    auto read = fresh();
    fill(*read, 1, true);
    ASSERT_EQ(read->findByPK(), zub::eSQLRtnOK);
    // Every member gets a new value, then the key is set back to seed 1. updateByPK finds its row
    // by the key members, so without the second fill it would look for seed 2.
    fill(*read, 2);
    fill(*read, 1, true);
    ASSERT_EQ(read->updateByPK(), zub::eSQLRtnOK) << read->dbError().what();
    EXPECT_EQ(read->affactedRows(), 1);

    auto check = fresh();
    fill(*check, 1, true);
    ASSERT_EQ(check->findByPK(), zub::eSQLRtnOK);
    for (const std::string& name : names()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(col(*check, name).asString(), col(*read, name).asString());
    }

    const std::string before = storedRow(1);
    clearTrace();
    EXPECT_EQ(check->updateByPKex("1=0"), zub::eSQLRtnOK);
    EXPECT_EQ(check->affactedRows(), 0);
    const std::string sql = lastSql(trace());
    // The SET list uses one number per non-key column, so the key starts one after it: five
    // columns with one key give :1 to :4 and then K=:5. The extra condition follows the key with
    // AND.
    const std::string tail = keyText(static_cast<int>(names().size() - t().keys.size()) + 1) + " AND 1=0";
    // Compares only the end of the statement. The min keeps the start position from wrapping below
    // zero when the traced text is shorter than the tail; then the whole text is compared.
    EXPECT_EQ(sql.substr(sql.size() - std::min(sql.size(), tail.size())), tail);
    EXPECT_EQ(storedRow(1), before);

    EXPECT_EQ(check->deleteByPK(), zub::eSQLRtnOK);
    EXPECT_EQ(check->affactedRows(), 1);
    // Deleting the same key again is still OK, with a count of 0.
    EXPECT_EQ(check->deleteByPK(), zub::eSQLRtnOK);
    EXPECT_EQ(check->affactedRows(), 0);
    conn->commit();
    EXPECT_EQ(storedRow(1), "");
}

// startQuery loads the first row and keeps the walk open; fetchNext moves it
// on and at the end leaves the last row in the members.
TEST_P(RowTableTest, QueryWalksTheSelectedRows) {
    // Inserted out of order, so the walk returns 1, 2, 3 because of the ORDER BY and not because
    // of the insert order.
    for (int seed : {3, 1, 2}) {
        auto row = fresh();
        fill(*row, seed);
        ASSERT_EQ(row->insert(), zub::eSQLRtnOK) << row->dbError().what();
    }
    // One key column is enough to pick out the three rows, since valueText gives it a different
    // value for each seed, rising with the seed.
    const std::string& k = t().keys.front();
    const std::string cond = k + " IN (" + entity::sqlQuote(valueText(k, 1)) + ", " +
                             entity::sqlQuote(valueText(k, 2)) + ", " + entity::sqlQuote(valueText(k, 3)) +
                             ") ORDER BY " + k;
    auto walk = fresh();
    clearTrace();
    ASSERT_EQ(walk->startQuery(cond), zub::eSQLRtnOK) << walk->dbError().what();
    EXPECT_EQ(lastSql(trace()), selectText() + " WHERE " + cond);
    EXPECT_EQ(col(*walk, k).asString(), valueText(k, 1));
    ASSERT_TRUE(walk->fetchNext());
    EXPECT_EQ(col(*walk, k).asString(), valueText(k, 2));
    ASSERT_TRUE(walk->fetchNext());
    EXPECT_EQ(col(*walk, k).asString(), valueText(k, 3));
    EXPECT_FALSE(walk->fetchNext());
    // The failed fetchNext must not clear or half overwrite anything, so every column is compared
    // with the last row, not just the key.
    for (const std::string& name : names()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(col(*walk, name).asString(), valueText(name, 3));
    }
    walk->endQuery();
    EXPECT_FALSE(walk->fetchNext());

    // The same object starts a second query after endQuery. With no rows it reports not found and
    // leaves no walk open, so fetchNext is false at once.
    EXPECT_EQ(walk->startQuery("1=0"), zub::eSQLRtnNotFound);
    EXPECT_STREQ(walk->dbError().what(), "No result found.");
    EXPECT_FALSE(walk->fetchNext());
}

// setPrimaryKey takes the key in its own parameter order; the statements
// test it in theirs.
TEST_P(RowTableTest, SetPrimaryKeyTakesItsParameterOrder) {
    // Checked before the positional call, because a list of the wrong length would make the
    // comparison below meaningless.
    ASSERT_EQ(t().keyParams.size(), t().keys.size());
    std::vector<std::string> values;
    // The values follow keyParams and are built from each column's name. With keys A, B and
    // parameters B, A the list holds B's value first, and a mix-up would put a value in the wrong
    // column.
    for (const std::string& p : t().keyParams) values.push_back(valueText(p, 4));
    auto row = fresh();
    t().setKey(*row, values);
    for (const std::string& name : names()) {
        SCOPED_TRACE(name);
        if (isKey(name))
            EXPECT_EQ(col(*row, name).asString(), valueText(name, 4));
        else
            EXPECT_FALSE(col(*row, name).isSet());
    }
    clearTrace();
    EXPECT_EQ(row->findByPK(), zub::eSQLRtnNotFound);
    EXPECT_EQ(lastSql(trace()), selectText() + keyText(1));
    std::vector<std::pair<std::string, std::string>> bound;
    // The expected binds follow t().keys, not keyParams, since the parameter order must have no
    // effect on the statement.
    for (const std::string& k : t().keys) bound.emplace_back(k, valueText(k, 4));
    EXPECT_EQ(lastBinds(trace()), bindsText(bound));
}

} // namespace entity_test
