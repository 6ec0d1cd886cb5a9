// The row-class pattern run over a table of tables: one value-parameterised
// suite (RowTableTest) whose cases are table descriptors (RowTable). A
// descriptor gives a table as the system defines it (the column list, the key,
// the setPrimaryKey parameter order, the defaults, the masked secret columns)
// and how to make its row objects; the suite checks the class and the schema
// file against it and drives every pattern operation: the exact SQL texts and
// binds, a row with every column set, NULL and default columns, duplicate and
// missing keys, the rewrite and delete of a stored row, a query walk and the
// NULL round trip.
//
// A test file adds its tables with
//   INSTANTIATE_TEST_SUITE_P(Name, entity_test::RowTableTest,
//                            ::testing::Values(rowTable<CTABLE>(...), ...), RowTableName());
// in a vorn_gtest built with EntityTest.cpp and RowTableSuite.cpp.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "EntityTest.h"
#include "RowEntity.h"

namespace entity_test {

struct RowTable {
    std::string name;    // the table name as the statements write it
    std::string columns; // "C1, C2, ..." in table order, as the table defines them
    std::vector<std::string> keys;      // the key columns in table order
    std::vector<std::string> keyParams; // the key columns in setPrimaryKey's order
    std::map<std::string, std::string> defaults; // column -> default SQL text
    std::set<std::string> masked;                // columns the trace masks
    // The class's column list, a row object on the process-wide connection,
    // and setPrimaryKey given the values in keyParams order (an integer
    // key as decimal text).
    const entity::Table& (*table)() = nullptr;
    std::function<std::unique_ptr<entity::RowEntity>()> make;
    std::function<void(entity::RowEntity&, const std::vector<std::string>&)> setKey;
};

// A descriptor for class C: its table name and column list as the system
// defines them, the key in table order and in setPrimaryKey's order, how to
// call setPrimaryKey with values in that order, the defaults and the columns
// whose values the trace masks.
template <class C>
RowTable rowTable(std::string name, std::string columns, std::vector<std::string> keys,
                  std::vector<std::string> keyParams, void (*setKey)(C&, const std::vector<std::string>&),
                  std::map<std::string, std::string> defaults = {}, std::set<std::string> masked = {}) {
    RowTable d;
    d.name = std::move(name);
    d.columns = std::move(columns);
    d.keys = std::move(keys);
    d.keyParams = std::move(keyParams);
    d.defaults = std::move(defaults);
    d.masked = std::move(masked);
    d.table = &C::table;
    d.make = [] { return std::unique_ptr<entity::RowEntity>(new C()); };
    d.setKey = [setKey](entity::RowEntity& row, const std::vector<std::string>& values) {
        setKey(static_cast<C&>(row), values);
    };
    return d;
}

// A descriptor prints as its table name (in test lists and failures).
inline std::ostream& operator<<(std::ostream& os, const RowTable& t) { return os << t.name; }

// The test name of a descriptor: its table name.
struct RowTableName {
    std::string operator()(const ::testing::TestParamInfo<RowTable>& info) const { return info.param.name; }
};

class RowTableTest : public DbTest, public ::testing::WithParamInterface<RowTable> {
protected:
    // A column of the table as the schema defines it: upper-case name, data
    // type, text width (0 when none).
    struct SchemaColumn {
        std::string name;
        std::string type;
        int width;
    };

    void SetUp() override;

    const RowTable& t() const { return GetParam(); }
    std::unique_ptr<entity::RowEntity> fresh() const { return t().make(); }

    // The column value `name` of a row object of the table's class.
    zub::db::DValue& col(entity::RowEntity& row, const std::string& name) const;
    // The column names of the descriptor, in table order.
    std::vector<std::string> names() const;
    bool isKey(const std::string& name) const;
    // The test value of column `name` for `seed` (0..9) as text, fitting the
    // schema's width; key values of different seeds differ.
    std::string valueText(const std::string& name, int seed) const;
    // Sets every column (only the key columns with keysOnly) to the values
    // of `seed`.
    void fill(entity::RowEntity& row, int seed, bool keysOnly = false) const;
    // "K1 = 'v' AND ..." for the key of `seed`.
    std::string keyWhere(int seed) const;
    // The stored row of `seed`'s key as text ("" when there is none).
    std::string storedRow(int seed) const;
    // The statement texts the pattern gives for this table.
    std::string insertText(const std::vector<std::string>& items) const;
    std::string selectText() const;
    std::string keyText(int first) const;
    // The trace's bind text of (column, value) pairs bound from position 0.
    std::string bindsText(const std::vector<std::pair<std::string, std::string>>& bound) const;
    std::vector<std::pair<std::string, std::string>> keyBinds(const entity::RowEntity& row) const;

    std::vector<SchemaColumn> schema;
};

} // namespace entity_test
