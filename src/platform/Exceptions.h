#pragma once

#include <QString>

#include <exception>
#include <string>
#include <vector>

namespace plat {

// Root of every error the program raises on purpose. The message is what the
// user would see; what() gives it in UTF-8 for logs and tests.
class Exception : public std::exception
{
public:
    explicit Exception(QString message);
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// The message of any error: ours as the user reads it, anyone else's what().
QString messageOf(const std::exception &e);

// A silent abort: callers unwind, nobody shows anything.
class EAbort : public Exception
{
public:
    EAbort()
        : Exception(QStringLiteral("Operation aborted"))
    {}
};

// The user gave up waiting on the database, or the program is ending: the
// action under way stops wherever it is, and nobody shows anything. Kept
// apart from other silent aborts (a database that is simply not there)
// so that no handler of those can take a give-up for one of them.
class EGiveUp : public EAbort
{
};

// A text that should have been a number or a date and is not.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// Raised by the data-access layer. The kind tells the exception handler which
// of its rules applies without parsing the text; the text is the layer's own
// English message, which the handler quotes in its boxes.
enum class DbErrorKind {
    General,
    FieldNotFound,     // "<ds>: Field '<f>' not found"
    FieldTypeMismatch, // "<ds>: Field '<f>' is not of the expected type"
    ValueRequired,     // "Field '<f>' must have a value"
    KeyViolation,      // "Key violation"
    MasterHasDetail,   // "Master has detail records. Cannot delete or modify."
    RecordLocked,      // "Record locked by another user"
    RecordDeleted,     // "Record/Key deleted"
    ClosedDataSet,     // "Cannot perform this operation on a closed dataset"
    NotEditing,        // "Dataset not in edit or insert mode"
    EmptyDataSet,      // "Cannot perform this operation on an empty dataset"
    Range,          // "'<v>' is not a valid value for field '<f>'. The allowed range is <a> to <b>"
    InvalidDate,    // "'<v>' is not a valid date"
    InvalidFloat,   // "'<v>' is not a valid floating point value"
    InvalidInput,   // "Invalid input value."
    TableNotFound,  // "Table does not exist. File: <name>"
    Unidirectional, // "Operation not allowed on a unidirectional dataset"
    DataPacket,     // a data packet that cannot be read
    Connection,     // no connection, missing database, refused login
};

class EDatabaseError : public Exception
{
public:
    explicit EDatabaseError(QString message, DbErrorKind kind = DbErrorKind::General);
    DbErrorKind kind() const { return m_kind; }

private:
    DbErrorKind m_kind;
};

// An error reported by Firebird itself: its status vector of error codes,
// the SQLCODE and the engine's own text (already in Unicode).
class EFirebirdError : public EDatabaseError
{
public:
    EFirebirdError(QString message, std::vector<long> gdsCodes, int sqlCode,
                   DbErrorKind kind = DbErrorKind::General, int systemError = 0);
    // The first error code of the status vector (isc_... / 3355445xx).
    long errorCode() const { return m_codes.empty() ? 0 : m_codes.front(); }
    const std::vector<long> &errorCodes() const { return m_codes; }
    bool hasCode(long code) const;
    int sqlCode() const { return m_sqlCode; }
    // The operating system's error code the engine reported with it (a file
    // it could not open, a host it could not reach); 0 when none.
    int systemError() const { return m_systemError; }

private:
    std::vector<long> m_codes;
    int m_sqlCode;
    int m_systemError;
};

} // namespace plat
