// The driver of a connection and its error classifier: which error codes mean
// "no row found", which "duplicate key", which a lost connection and which a
// text the database cannot give in the client's encoding.
#pragma once

namespace zub {
namespace db {

class ErrorClassifier {
public:
    virtual ~ErrorClassifier() = default;
    // SQLSTATE 02000 (no data) and P0002 (no data found, raised by a stored
    // procedure).
    virtual bool isNotFound(int code) const;
    // SQLSTATE 23505 (unique violation).
    virtual bool isDuplicateKey(int code) const;
    bool isDuplicate(int code) const { return isDuplicateKey(code); }
    // SQLSTATE class 08 (connection exception) and the layer's own
    // eErrConnectionLost and eErrNoConnection.
    virtual bool isConnectionLost(int code) const;
    // SQLSTATE 22P05 (untranslatable character: a stored text holds a
    // character with no form in the connection's client encoding, GBK) and
    // 22021 (character not in repertoire). What met it is that row's value,
    // never the connection: the same read fails again until the row changes.
    virtual bool isUntranslatable(int code) const;
};

class Driver : public ErrorClassifier {
public:
    ErrorClassifier* getErrorClassifier() { return this; }
    const char* name() const { return "postgresql"; }
};

} // namespace db
} // namespace zub
