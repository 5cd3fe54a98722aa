#include "SqlConnection.h"

#include "Application.h"
#include "FbInternal.h"
#include "SqlQuery.h"
#include "UserAction.h"
#include "Win1252.h"

#include <QFile>
#include <QStringDecoder>

#include <ibase.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace Firebird;

namespace plat {

namespace fb {

IMaster *master()
{
    static IMaster *m = fb_get_master_interface();
    return m;
}

IUtil *util()
{
    static IUtil *u = master()->getUtilInterface();
    return u;
}

namespace {

QString decodeMessage(const char *text)
{
    // The engine writes its own texts in ASCII; names and values quoted in
    // them come in the connection's character set.
    const QByteArray raw(text);
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = dec.decode(raw);
    if (dec.hasError())
        s = fromWin1252(raw);
    return s;
}

DbErrorKind kindOf(const std::vector<long> &codes)
{
    for (long c : codes) {
        switch (c) {
        case isc_unique_key_violation:
        case isc_no_dup:
            return DbErrorKind::KeyViolation;
        case isc_lock_conflict:
        case isc_deadlock:
        case isc_update_conflict:
        case isc_lock_timeout:
            return DbErrorKind::RecordLocked;
        case isc_io_error:
        case isc_network_error:
        case isc_net_connect_err:
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_login:
        case isc_bad_db_format:
        case isc_unavailable:
        case isc_shutdown:
            return DbErrorKind::Connection;
        default:
            break;
        }
    }
    return DbErrorKind::General;
}

// A server reports the system's error of a file it could not open as the
// text its own system gives it (a Windows server may send the code of its
// own system): the errors that tell a file is not there read here as the
// local engine reports them.
int systemErrorOfWindows(long code)
{
    // ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND
    return code == 2 || code == 3 ? ENOENT : 0;
}

int systemErrorOfText(const char *text)
{
    static const char *const missing[] = {
        "No such file or directory",                            // Linux, Unix
        "Arquivo ou diretório inexistente",                     // Linux in Portuguese
        "The system cannot find the file specified.",           // Windows
        "The system cannot find the path specified.",           // Windows
        "O sistema não pode encontrar o arquivo especificado.", // Windows in Portuguese
        "O sistema não pode encontrar o caminho especificado.",
    };
    const QString t = decodeMessage(text ? text : "").trimmed();
    for (const char *m : missing)
        if (t.compare(QString::fromUtf8(m), Qt::CaseInsensitive) == 0)
            return ENOENT;
    return 0;
}

} // namespace

void raise(const FbException &e)
{
    IStatus *st = e.getStatus();
    char buf[4096];
    util()->formatStatus(buf, sizeof buf, st);
    std::vector<long> codes;
    int systemError = 0;
    const intptr_t *v = st->getErrors();
    for (const intptr_t *p = v; p && *p != isc_arg_end;) {
        const intptr_t arg = *p++;
        if (arg == isc_arg_cstring) {
            p += 2;
            continue;
        }
        if (arg == isc_arg_gds)
            codes.push_back(long(*p));
        else if (arg == isc_arg_unix && systemError == 0)
            systemError = int(*p);
        else if (arg == isc_arg_win32 && systemError == 0)
            systemError = systemErrorOfWindows(long(*p));
        else if (arg == isc_arg_interpreted && systemError == 0)
            systemError = systemErrorOfText(reinterpret_cast<const char *>(*p));
        ++p;
    }
    const int sqlcode = int(isc_sqlcode(reinterpret_cast<const ISC_STATUS *>(v)));
    const DbErrorKind kind = kindOf(codes);
    throw EFirebirdError(decodeMessage(buf), std::move(codes), sqlcode, kind, systemError);
}

void release(IReferenceCounted *obj)
{
    if (obj)
        obj->release();
}

namespace {

// Ends a handle without raising (a destructor, the clean-up after a
// failure): when the ending fails the handle is only released. Either way it
// is gone.
template <typename Handle, typename End> void endQuietly(Handle *&handle, End end)
{
    if (!handle)
        return;
    CheckStatusWrapper st(master()->getStatus());
    end(handle, &st);
    if (st.getState() & IStatus::STATE_ERRORS)
        handle->release();
    st.dispose();
    handle = nullptr;
}

} // namespace

void closeQuietly(IResultSet *&rs)
{
    endQuietly(rs, [](IResultSet *h, CheckStatusWrapper *st) { h->close(st); });
}

void rollbackQuietly(ITransaction *&tra)
{
    endQuietly(tra, [](ITransaction *h, CheckStatusWrapper *st) { h->rollback(st); });
}

void freeQuietly(IStatement *&stmt)
{
    endQuietly(stmt, [](IStatement *h, CheckStatusWrapper *st) { h->free(st); });
}

void detachQuietly(IAttachment *att)
{
    CheckStatusWrapper st(master()->getStatus());
    att->detach(&st);
    if (st.getState() & IStatus::STATE_ERRORS)
        att->release();
    st.dispose();
}

QByteArray databasePath(const QString &name, ThrowStatusWrapper *st, IXpbBuilder *dpb)
{
    bool ascii = true;
    for (QChar c : name)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        return name.toLatin1();
    // The engine takes the name in UTF-8 when told so, and turns it into the
    // file system's encoding on the machine that opens the file. A local
    // name goes in this machine's file-name encoding (UTF-8 here, where the
    // two agree); a server's gets UTF-8, the only form it can tell apart.
    dpb->insertTag(st, isc_dpb_utf8_filename);
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    const bool remote = colon > 1 && (slash < 0 || colon < slash);
    return remote ? name.toUtf8() : QFile::encodeName(name);
}

void directProviders(ThrowStatusWrapper *st, IXpbBuilder *dpb)
{
    dpb->insertString(st, isc_dpb_config, "Providers = Remote, Engine12");
}

std::vector<unsigned char> transactionParams(bool readOnly, bool wait, int lockTimeoutSeconds)
{
    std::vector<unsigned char> tpb{
        isc_tpb_version3, static_cast<unsigned char>(readOnly ? isc_tpb_read : isc_tpb_write),
        isc_tpb_read_committed, isc_tpb_rec_version,
        static_cast<unsigned char>(wait ? isc_tpb_wait : isc_tpb_nowait)};
    if (wait && lockTimeoutSeconds > 0) {
        tpb.push_back(isc_tpb_lock_timeout);
        tpb.push_back(4);
        const auto t = static_cast<std::uint32_t>(lockTimeoutSeconds);
        for (int i = 0; i < 4; ++i)
            tpb.push_back(static_cast<unsigned char>((t >> (8 * i)) & 0xFF));
    }
    return tpb;
}

ITransaction *startTransaction(IAttachment *att, const std::vector<unsigned char> &tpb)
{
    return call([&](ThrowStatusWrapper *st) {
        return att->startTransaction(st, unsigned(tpb.size()), tpb.data());
    });
}

} // namespace fb

// ---------------------------------------------------------------- Impl

void SqlConnection::Impl::checkThread() const
{
    if (att && owner != std::this_thread::get_id())
        throw EDatabaseError(
            QStringLiteral("Connection %1 used by a thread other than the one that opened it")
                .arg(name),
            DbErrorKind::General);
    if (cancelled)
        throw EGiveUp();
}

// ---------------------------------------------------------------- connection

namespace {

std::function<void(const QString &)> &traceHandler()
{
    static std::function<void(const QString &)> h;
    return h;
}

void trace(const QString &sql)
{
    if (traceHandler())
        traceHandler()(sql);
}

unsigned charsetId(const QString &name)
{
    const QString n = name.trimmed().toUpper();
    if (n.isEmpty() || n == QLatin1String("NONE"))
        return 0;
    if (n == QLatin1String("WIN1252"))
        return 53;
    if (n == QLatin1String("ISO8859_1"))
        return 21;
    if (n == QLatin1String("UTF8"))
        return 4;
    if (n == QLatin1String("UNICODE_FSS"))
        return 3;
    return 0;
}

bool truthy(const QString &v)
{
    const QString t = v.trimmed().toUpper();
    return t == QLatin1String("TRUE") || t == QLatin1String("1") || t == QLatin1String("S");
}

} // namespace

SqlConnection::SqlConnection(QString name)
    : m_name(std::move(name))
    , d(std::make_unique<Impl>())
{
    m_params[QStringLiteral("SQLDIALECT")] = QStringLiteral("3");
}

SqlConnection::~SqlConnection()
{
    try {
        close();
    } catch (...) {
    }
}

QString SqlConnection::param(const QString &key) const
{
    auto it = m_params.find(key.toUpper());
    return it == m_params.end() ? QString() : it->second;
}

void SqlConnection::setParam(const QString &key, const QString &value)
{
    m_params[key.toUpper()] = value;
}

bool SqlConnection::connected() const
{
    return d->att != nullptr;
}

QString databaseServer(const QString &database)
{
    const qsizetype colon = database.indexOf(QLatin1Char(':'));
    if (colon <= 1 || database.startsWith(QLatin1Char('/')))
        return {};
    return database.left(colon).section(QLatin1Char('/'), 0, 0);
}

namespace {

// An attachment being made, as its job owns it: one that comes back after
// its caller gave up is detached where its call ran, after it.
struct Attaching
{
    IAttachment *att = nullptr;
};

} // namespace

void SqlConnection::open()
{
    if (d->att && !d->dead)
        return;
    if (d->dead)
        d->forgetDeadLink();
    // Nothing of the caller's transaction may run apart from it.
    if (d->brokenTransaction || d->cancelled || endRequested())
        throw EGiveUp();
    if (!Application::offMainThread())
        UserAction::checkNotGivenUp();
    if (beforeConnect) {
        // What the handler attaches meanwhile is given up with this one.
        struct Opening
        {
            Impl *&slot;
            Impl *before;
            ~Opening() { slot = before; }
        } opening{Impl::openingOnThisThread(), Impl::openingOnThisThread()};
        opening.slot = d.get();
        beforeConnect(*this); // may throw EAbort: nothing is attached then
    }
    const QString db = databaseName();
    if (db.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("Database name is missing"), DbErrorKind::Connection);

    const QString charset = param(QStringLiteral("ServerCharSet")).trimmed();
    d->textCharSet = charsetId(charset);
    d->trimChar = truthy(param(QStringLiteral("Trim Char")));
    const QString lt = param(QStringLiteral("LockTimeout"));
    d->lockTimeout = lt.isEmpty() ? 30 : lt.toInt();
    const QString w = param(QStringLiteral("WaitOnLocks"));
    d->wait = w.isEmpty() || truthy(w);
    const int connectTimeout = param(QStringLiteral("ConnectTimeout")).toInt();
    d->database = db;
    d->server = databaseServer(db);
    d->remote = !d->server.isEmpty();

    // The parameters are put together here; only the attachment itself may
    // wait on a server.
    QByteArray path;
    std::vector<unsigned char> dpbBytes;
    IXpbBuilder *dpb = nullptr;
    try {
        fb::call([&](ThrowStatusWrapper *st) {
            dpb = fb::util()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0);
            const QByteArray user = param(QStringLiteral("User_Name")).toUtf8();
            const QByteArray pass = param(QStringLiteral("Password")).toUtf8();
            if (!user.isEmpty())
                dpb->insertString(st, isc_dpb_user_name, user.constData());
            if (!pass.isEmpty())
                dpb->insertString(st, isc_dpb_password, pass.constData());
            const QString role = param(QStringLiteral("RoleName")).trimmed();
            if (!role.isEmpty() &&
                role.compare(QLatin1String("RoleName"), Qt::CaseInsensitive) != 0)
                dpb->insertString(st, isc_dpb_sql_role_name, role.toUtf8().constData());
            dpb->insertString(st, isc_dpb_lc_ctype,
                              charset.isEmpty() ? "NONE" : charset.toUpper().toUtf8().constData());
            const QString dialect = param(QStringLiteral("SQLDialect"));
            dpb->insertInt(st, isc_dpb_sql_dialect, dialect.isEmpty() ? 3 : dialect.toInt());
            if (connectTimeout > 0)
                dpb->insertInt(st, isc_dpb_connect_timeout, connectTimeout);
            fb::directProviders(st, dpb);
            path = fb::databasePath(db, st, dpb);
            const unsigned char *b = dpb->getBuffer(st);
            dpbBytes.assign(b, b + dpb->getBufferLength(st));
            return 0;
        });
    } catch (...) {
        if (dpb)
            dpb->dispose();
        throw;
    }
    dpb->dispose();

    auto attaching = std::make_shared<Attaching>();
    try {
        d->run([attaching, path, dpbBytes] {
            fb::call([&](ThrowStatusWrapper *st) {
                IProvider *prov = fb::master()->getDispatcher();
                struct P
                {
                    IProvider *p;
                    ~P() { p->release(); }
                } pg{prov};
                attaching->att = prov->attachDatabase(st, path.constData(),
                                                      unsigned(dpbBytes.size()), dpbBytes.data());
                return 0;
            });
        });
    } catch (const EAbort &) {
        // Nothing was attached here: an attachment that comes back after
        // all is detached where its call ran, once it is back.
        d->disposeDead(d->link, [attaching] {
            if (attaching->att)
                fb::detachQuietly(attaching->att);
            attaching->att = nullptr;
        });
        d->deadThread.reset();
        d->dead = false;
        throw;
    }
    {
        const std::lock_guard<std::mutex> guarda(d->cancelLock);
        d->att = attaching->att;
        d->owner = std::this_thread::get_id();
        d->name = m_name;
    }
    ++d->link;
    d->dead = false;
    // Given up while the server was being reached.
    if (d->cancelled) {
        close();
        d->cancelled = true;
        throw EGiveUp();
    }
    if (afterConnect) {
        try {
            afterConnect(*this);
        } catch (...) {
            close();
            throw;
        }
    }
}

void SqlConnection::close()
{
    d->brokenTransaction = false;
    if (!d->att) {
        d->cancelled = false;
        d->dead = false;
        return;
    }
    if (d->dead) {
        d->forgetDeadLink();
        d->brokenTransaction = false;
        d->cancelled = false;
        return;
    }
    // Queries on this connection lose their cursors with it.
    const auto queries = d->openQueries;
    for (SqlQuery *q : queries)
        q->close();
    d->openQueries.clear();
    const unsigned link = d->link;
    if (ITransaction *t = d->explicitTra) {
        // Given up, the call left to its thread still owns the handle.
        d->explicitTra = nullptr;
        d->quietly(link, [t]() mutable { fb::rollbackQuietly(t); });
    }
    // A reference of our own keeps the attachment for a cancel() that read
    // it just before it goes.
    IAttachment *att = d->att;
    att->addRef();
    bool detachCut = false;
    const bool ended = d->quietly(
        link, [att] { fb::detachQuietly(att); }, &detachCut);
    if (!ended && d->dead) {
        // Given up: the attachment is let go on the thread of the stuck
        // call, after it (by the detach itself when that is what is stuck).
        {
            const std::lock_guard<std::mutex> guarda(d->cancelLock);
            d->att = nullptr;
        }
        if (detachCut)
            d->disposeDead(link, [att] { att->release(); });
        else
            d->disposeDead(link, [att] {
                fb::detachQuietly(att);
                att->release();
            });
        d->forgetDeadLink();
        d->brokenTransaction = false;
        d->cancelled = false;
        return;
    }
    {
        const std::lock_guard<std::mutex> guarda(d->cancelLock);
        d->att = nullptr;
    }
    att->release();
    d->cancelled = false;
}

void SqlConnection::cancel()
{
    d->cancelled = true;
    std::shared_ptr<fb::Job> waiting;
    {
        const std::lock_guard<std::mutex> guarda(d->cancelLock);
        waiting = d->current;
    }
    d->abortLink();
    // A caller waiting for a call on the call thread gives it up now.
    if (waiting)
        waiting->nudge();
}

bool SqlConnection::inTransaction() const
{
    return d->explicitTra != nullptr;
}

void SqlConnection::startTransaction()
{
    open();
    d->checkThread();
    if (d->explicitTra)
        throw EDatabaseError(QStringLiteral("Transaction is already active"));
    const auto tpb = fb::transactionParams(false, d->wait, d->lockTimeout);
    auto started = std::make_shared<ITransaction *>(nullptr);
    IAttachment *att = d->att;
    const unsigned link = d->link;
    try {
        d->run([started, att, tpb] { *started = fb::startTransaction(att, tpb); });
    } catch (const EAbort &) {
        // One that starts after all goes where its call ran, after it.
        d->disposeDead(link, [started] { fb::rollbackQuietly(*started); });
        throw;
    }
    d->explicitTra = *started;
}

void SqlConnection::commit()
{
    if (!d->explicitTra) {
        // Its link went, and the transaction with it.
        if (d->brokenTransaction) {
            d->brokenTransaction = false;
            throw EGiveUp();
        }
        throw EDatabaseError(QStringLiteral("No transaction is active"));
    }
    if (!d->usable(d->link) || d->cancelled) {
        // Given up before the commit was sent: the server undoes the
        // transaction with the link.
        rollback();
        throw EGiveUp();
    }
    ITransaction *t = d->explicitTra;
    // Whether the commit went out: given up before that, it was not sent.
    auto sent = std::make_shared<std::atomic<bool>>(false);
    try {
        d->run([t, sent] {
            *sent = true;
            fb::call([&](ThrowStatusWrapper *st) {
                t->commit(st);
                return 0;
            });
        });
    } catch (const EAbort &) {
        d->explicitTra = nullptr;
        if (*sent)
            throw ECommitInDoubt();
        throw;
    }
    d->explicitTra = nullptr;
}

void SqlConnection::rollback()
{
    d->brokenTransaction = false;
    if (!d->explicitTra)
        return;
    ITransaction *t = d->explicitTra;
    d->explicitTra = nullptr;
    // A link given up takes its transaction with it on the server; the
    // handle goes where the link's stuck call ran.
    if (!d->usable(d->link)) {
        d->disposeDead(d->link, [t]() mutable { fb::rollbackQuietly(t); });
        return;
    }
    d->run(
        [t] {
            try {
                fb::call([&](ThrowStatusWrapper *st) {
                    t->rollback(st);
                    return 0;
                });
            } catch (...) {
                // The engine keeps the handle after a failed rollback; it is ours to let go.
                t->release();
                throw;
            }
        },
        Impl::Kind::CleanUp);
}

int SqlConnection::executeDirect(const QString &sql)
{
    // No parameter markers: the text may hold procedure bodies whose
    // ":name" references belong to the engine.
    return run(sql, QStringList(), Params());
}

int SqlConnection::execute(const QString &sql, const Params &params)
{
    const ParsedSql parsed = parseSqlParams(sql);
    return run(parsed.sql, parsed.markerNames, params);
}

namespace {

// Runs work(statement, transaction) on the text prepared in the explicit
// transaction, or else in one of its own that is committed after it (or
// rolled back when `commit` is false, or when anything fails). The
// statement is freed either way.
template <typename F>
void onPrepared(IAttachment *att, ITransaction *explicitTra, const std::vector<unsigned char> &tpb,
                const QByteArray &text, bool commit, F &&work)
{
    ITransaction *tra = explicitTra;
    const bool owned = !tra;
    if (owned)
        tra = fb::startTransaction(att, tpb);
    IStatement *stmt = nullptr;
    try {
        stmt = fb::call([&](ThrowStatusWrapper *st) {
            return att->prepare(st, tra, 0, text.constData(), SQL_DIALECT_V6, 0);
        });
        work(stmt, tra);
        fb::freeQuietly(stmt);
        if (owned && commit)
            fb::call([&](ThrowStatusWrapper *st) {
                tra->commit(st);
                return 0;
            });
        else if (owned)
            fb::rollbackQuietly(tra);
    } catch (...) {
        fb::freeQuietly(stmt);
        if (owned)
            fb::rollbackQuietly(tra);
        throw;
    }
}

} // namespace

int SqlConnection::run(const QString &sql, const QStringList &markers, const Params &params)
{
    open();
    trace(sql);
    d->checkThread();
    IAttachment *att = d->att;
    ITransaction *explicitTra = d->explicitTra;
    const auto tpb = fb::transactionParams(false, d->wait, d->lockTimeout);
    const unsigned charSet = d->textCharSet;
    const QByteArray text = fb::encodeText(sql, charSet);
    auto affected = std::make_shared<int>(0);
    // Prepared, executed and committed in one go: one wait for the caller.
    d->run([=] {
        onPrepared(att, explicitTra, tpb, text, true, [&](IStatement *stmt, ITransaction *tra) {
            if (fb::writes(fb::call([&](ThrowStatusWrapper *st) { return stmt->getType(st); })))
                fb::checkStorable(sql, charSet);
            fb::InputMessage in;
            fb::buildInput(in, stmt, att, tra, markers, params, charSet);
            *affected = fb::call([&](ThrowStatusWrapper *st) {
                IMessageMetadata *out = stmt->getOutputMetadata(st);
                struct Release
                {
                    IMessageMetadata *m;
                    ~Release() { m->release(); }
                } guard{out};
                std::vector<unsigned char> outBuf(out->getMessageLength(st));
                stmt->execute(st, tra, in.meta, in.buffer.empty() ? nullptr : in.buffer.data(), out,
                              outBuf.data());
                return int(stmt->getAffectedRecords(st));
            });
        });
    });
    return *affected;
}

namespace {

// A statement prepared once for a batch, and what its execution needs.
struct Prepared
{
    IStatement *stmt = nullptr;
    QStringList markers;
    bool writes = false;
    IMessageMetadata *out = nullptr;
    std::vector<unsigned char> outBuf;

    Prepared() = default;
    Prepared(const Prepared &) = delete;
    Prepared &operator=(const Prepared &) = delete;
    ~Prepared()
    {
        if (out)
            out->release();
        fb::freeQuietly(stmt);
    }
};

// Runs a statement that needs no parameters and returns nothing.
void executeText(IAttachment *att, ITransaction *tra, const QByteArray &text)
{
    fb::call([&](ThrowStatusWrapper *st) {
        att->execute(st, tra, 0, text.constData(), SQL_DIALECT_V6, nullptr, nullptr, nullptr,
                     nullptr);
        return 0;
    });
}

} // namespace

std::vector<SqlConnection::BatchResult>
SqlConnection::executeBatch(const std::vector<BatchStep> &steps, int maxErrors)
{
    open();
    d->checkThread();
    if (!d->explicitTra)
        throw EDatabaseError(QStringLiteral("No transaction is active"));
    IAttachment *att = d->att;
    ITransaction *tra = d->explicitTra;
    const unsigned charSet = d->textCharSet;
    struct Texto
    {
        QString sql;
        QByteArray encoded;
        QStringList markers;
    };
    // Each distinct text once, as the engine takes it.
    std::vector<Texto> textos;
    std::vector<size_t> qual(steps.size());
    {
        std::map<QString, size_t> vistos;
        for (size_t i = 0; i < steps.size(); ++i) {
            if (!steps[i].refused.isEmpty())
                continue;
            trace(steps[i].sql);
            auto [it, novo] = vistos.emplace(steps[i].sql, textos.size());
            if (novo) {
                const ParsedSql parsed = parseSqlParams(steps[i].sql);
                textos.push_back(
                    {parsed.sql, fb::encodeText(parsed.sql, charSet), parsed.markerNames});
            }
            qual[i] = it->second;
        }
    }
    auto results = std::make_shared<std::vector<BatchResult>>(steps.size());
    // The call may outlive this one (given up): it owns what it reads.
    auto passos = std::make_shared<std::vector<BatchStep>>(steps);
    const QByteArray savepoint = "SAVEPOINT CDS_BATCH_STEP";
    const QByteArray release = "RELEASE SAVEPOINT CDS_BATCH_STEP ONLY";
    const QByteArray undo = "ROLLBACK TO SAVEPOINT CDS_BATCH_STEP";
    // One call for the whole batch: the caller waits once, and the windows
    // keep painting meanwhile (the waiter), however many statements it has.
    d->run([=] {
        const std::vector<BatchStep> &steps = *passos;
        std::vector<std::unique_ptr<Prepared>> prepared(textos.size());
        int errors = 0;
        for (size_t i = 0; i < steps.size(); ++i) {
            fb::signOfLife();
            BatchResult &r = (*results)[i];
            r.tried = true;
            if (!steps[i].refused.isEmpty()) {
                r.error = steps[i].refused;
                if (maxErrors >= 0 && ++errors > maxErrors)
                    break;
                continue;
            }
            executeText(att, tra, savepoint);
            try {
                std::unique_ptr<Prepared> &p = prepared[qual[i]];
                const Texto &t = textos[qual[i]];
                if (!p) {
                    p = std::make_unique<Prepared>();
                    fb::call([&](ThrowStatusWrapper *st) {
                        p->stmt =
                            att->prepare(st, tra, 0, t.encoded.constData(), SQL_DIALECT_V6, 0);
                        p->writes = fb::writes(p->stmt->getType(st));
                        p->out = p->stmt->getOutputMetadata(st);
                        p->outBuf.assign(p->out->getMessageLength(st), 0);
                        return 0;
                    });
                    p->markers = t.markers;
                }
                if (p->writes)
                    fb::checkStorable(t.sql, charSet);
                fb::InputMessage in;
                fb::buildInput(in, p->stmt, att, tra, p->markers, steps[i].params, charSet);
                r.rows = fb::call([&](ThrowStatusWrapper *st) {
                    p->stmt->execute(st, tra, in.meta,
                                     in.buffer.empty() ? nullptr : in.buffer.data(), p->out,
                                     p->outBuf.data());
                    return int(p->stmt->getAffectedRecords(st));
                });
                // An update or delete stands for one row: none means someone
                // else got there first; more means the key does not single
                // the row out.
                if (steps[i].oneRow && r.rows == 0)
                    throw EDatabaseError(
                        QStringLiteral("Record not found or changed by another user"));
                if (steps[i].oneRow && r.rows > 1)
                    throw EDatabaseError(QStringLiteral("The change reached %1 records instead "
                                                        "of one: the key does not identify a "
                                                        "single record")
                                             .arg(r.rows));
                executeText(att, tra, release);
            } catch (const Exception &e) {
                executeText(att, tra, undo);
                r.error = e.message();
                if (maxErrors >= 0 && ++errors > maxErrors)
                    break;
            }
        }
    });
    return std::move(*results);
}

QString SqlConnection::plan(const QString &sql)
{
    open();
    d->checkThread();
    IAttachment *att = d->att;
    ITransaction *explicitTra = d->explicitTra;
    const auto tpb = fb::transactionParams(true, d->wait, d->lockTimeout);
    const QByteArray text = fb::encodeText(parseSqlParams(sql).sql, d->textCharSet);
    auto plan = std::make_shared<QString>();
    d->run([=] {
        onPrepared(att, explicitTra, tpb, text, false, [&](IStatement *stmt, ITransaction *) {
            *plan = QString::fromUtf8(
                fb::call([&](ThrowStatusWrapper *st) { return stmt->getPlan(st, true); }));
        });
    });
    return plan->trimmed();
}

QStringList SqlConnection::primaryKeyColumns(const QString &table)
{
    SqlQuery q(this);
    q.setSql(
        QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                       "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                       "WHERE C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND C.RDB$RELATION_NAME = :T "
                       "ORDER BY S.RDB$FIELD_POSITION"));
    q.setParam(QStringLiteral("T"), table.trimmed().toUpper());
    q.open();
    QStringList cols;
    while (!q.eof()) {
        cols << q.currentValue(0).toString();
        q.next();
    }
    return cols;
}

bool SqlConnection::tableExists(const QString &table)
{
    SqlQuery q(this);
    q.setSql(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :T"));
    q.setParam(QStringLiteral("T"), table.trimmed().toUpper());
    q.open();
    return !q.eof();
}

void SqlConnection::setTraceHandler(std::function<void(const QString &)> handler)
{
    traceHandler() = std::move(handler);
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(SqlConnection &connection)
    : m_conn(connection)
{
    m_conn.startTransaction();
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            m_conn.rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    m_conn.commit();
    m_done = true;
}

void Transaction::rollback()
{
    m_done = true;
    m_conn.rollback();
}

// ---------------------------------------------------------------- database creation

void createDatabase(const QString &databaseName, const QString &user, const QString &password,
                    const QString &charset, int pageSize)
{
    IXpbBuilder *dpb = nullptr;
    try {
        fb::call([&](ThrowStatusWrapper *st) {
            dpb = fb::util()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0);
            if (!user.isEmpty())
                dpb->insertString(st, isc_dpb_user_name, user.toUtf8().constData());
            if (!password.isEmpty())
                dpb->insertString(st, isc_dpb_password, password.toUtf8().constData());
            dpb->insertInt(st, isc_dpb_page_size, pageSize);
            dpb->insertInt(st, isc_dpb_sql_dialect, 3);
            dpb->insertString(st, isc_dpb_set_db_charset, charset.toUtf8().constData());
            dpb->insertString(st, isc_dpb_lc_ctype, "NONE");
            IProvider *prov = fb::master()->getDispatcher();
            struct P
            {
                IProvider *p;
                ~P() { p->release(); }
            } pg{prov};
            fb::directProviders(st, dpb);
            const QByteArray path = fb::databasePath(databaseName, st, dpb);
            IAttachment *att = prov->createDatabase(st, path.constData(), dpb->getBufferLength(st),
                                                    dpb->getBuffer(st));
            att->detach(st);
            return 0;
        });
    } catch (...) {
        if (dpb)
            dpb->dispose();
        throw;
    }
    dpb->dispose();
}

namespace {

// Splits a script into statements: the terminator (";" or the one SET TERM
// chooses) outside quotes and comments ends a statement.
QStringList splitScript(const QString &script)
{
    QStringList out;
    QString term = QStringLiteral(";");
    QString cur;
    const int n = int(script.size());
    int i = 0;
    auto flush = [&] {
        const QString s = cur.trimmed();
        cur.clear();
        if (s.isEmpty())
            return;
        const QString up = s.toUpper();
        if (up.startsWith(QLatin1String("SET TERM"))) {
            term = s.mid(8).trimmed();
            return;
        }
        out << s;
    };
    while (i < n) {
        const QChar c = script[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int start = i++;
            while (i < n && script[i] != c)
                ++i;
            ++i;
            cur += QStringView(script).mid(start, std::min(i, n) - start);
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            while (i < n && script[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            const int end = int(script.indexOf(QLatin1String("*/"), i + 2));
            i = end < 0 ? n : end + 2;
            continue;
        }
        // "SET TERM x" itself ends with the terminator it replaces.
        if (QStringView(script).mid(i).startsWith(term)) {
            i += int(term.size());
            flush();
            continue;
        }
        cur += c;
        ++i;
    }
    flush();
    return out;
}

} // namespace

void executeScript(SqlConnection &connection, const QString &script)
{
    for (const QString &stmt : splitScript(script)) {
        const QString up = stmt.toUpper();
        if (up == QLatin1String("COMMIT") || up == QLatin1String("COMMIT WORK") ||
            up.startsWith(QLatin1String("SET SQL DIALECT")) ||
            up.startsWith(QLatin1String("SET NAMES")) ||
            up.startsWith(QLatin1String("SET AUTODDL")))
            continue;
        connection.executeDirect(stmt);
    }
}

} // namespace plat
