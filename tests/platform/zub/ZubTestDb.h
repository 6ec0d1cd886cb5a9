// Fixture of the zub tests that need a database: a fresh test database and
// a zub connection to it as the application role.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vorn_test/support.h"
#include "zub.h"

namespace zubtest {

// The application role dbinit creates by default.
inline const char* kUser = "qors";
inline const char* kPassword = "qors";

class ZubDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = std::make_unique<vorn::test::TestDatabase>();
        conn_ = std::make_unique<zub::db::Connection>(db_->name(), kUser, kPassword);
    }
    void TearDown() override {
        conn_.reset();
        zub::GlobalData::closeDbConn();
        db_.reset();
    }

    zub::db::Connection& conn() { return *conn_; }
    vorn::test::TestDatabase& db() { return *db_; }

    // Runs statements on the test's connection and commits them.
    void setup(const std::vector<std::string>& sqls) {
        for (const std::string& s : sqls) conn_->execute(s);
        conn_->commit();
    }

    // All rows of a query: columns joined by '|', rows by ';' (NULL as "").
    std::string rows(const std::string& sql, const std::vector<std::string>& binds = {}) {
        zub::db::Statement* st = conn_->createStatement(sql);
        std::string out;
        try {
            for (std::size_t i = 0; i < binds.size(); ++i) st->setString(static_cast<int>(i), binds[i]);
            zub::db::ResultSet* rs = st->executeQuery();
            bool first = true;
            while (rs->next()) {
                if (!first) out += ";";
                first = false;
                for (int c = 0; c < rs->getColumnCount(); ++c) out += (c ? "|" : "") + rs->getString(c);
            }
        } catch (...) {
            conn_->terminateStatement(st);
            throw;
        }
        conn_->terminateStatement(st);
        return out;
    }

    std::unique_ptr<vorn::test::TestDatabase> db_;
    std::unique_ptr<zub::db::Connection> conn_;
};

} // namespace zubtest
