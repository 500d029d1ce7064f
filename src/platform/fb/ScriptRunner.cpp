/*
 * Splits a script into statements and executes them in order on an open connection. run() asks
 * nextStatement for one piece at a time and looks at its first words to decide whether to handle
 * it itself, ignore it, refuse it or send it to the server. Position, line counter and terminator
 * live in run() and carry over between pieces, so SET TERM takes effect from the following
 * statement. An error abandons the transaction and is raised again with the script name and line.
 */
#include "platform/fb/ScriptRunner.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/fb/Fb_p.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

namespace fb {

namespace {

struct Piece {
    QString text;  // without the terminator, trimmed
    int line = 1;  // where it starts
};

// Splits off the next statement at the terminator, outside literals, quoted names and comments.
// Returns false when only blanks and comments remain.
bool nextStatement(const QString& s, qsizetype& i, int& line, const QString& term, Piece& out)
{
    const qsizetype n = s.size();
    // Skip blanks and comments before the statement, counting lines.
    for (;;) {
        while (i < n && s[i].isSpace()) line += s[i++] == u'\n';
        if (i + 1 < n && s[i] == u'-' && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n') ++i;
            continue;
        }
        if (i + 1 < n && s[i] == u'/' && s[i + 1] == u'*') {
            const qsizetype e = s.indexOf(u"*/", i + 2);
            // An unclosed block comment swallows the rest of the script, and the call then returns
            // false.
            const qsizetype end = e < 0 ? n : e + 2;
            line += static_cast<int>(s.mid(i, end - i).count(u'\n'));
            i = end;
            continue;
        }
        break;
    }
    if (i >= n) return false;
    out.line = line;
    const qsizetype start = i;
    while (i < n) {
        const QChar c = s[i];
        // Tested before quotes and comments, so the terminator wins at any position outside them;
        // it may be longer than one character. Two in a row, as in ";;", give an empty text and a
        // true result, which run() skips.
        if (s.mid(i, term.size()) == term) {
            out.text = s.mid(start, i - start).trimmed();
            i += term.size();
            return true;
        }
        if (c == u'\'' || c == u'"') {
            ++i;
            while (i < n) {
                if (s[i] == c) {
                    // A doubled quote is part of the literal: in 'it''s' both inner quotes are
                    // skipped together and the scan goes on to the last one.
                    if (i + 1 < n && s[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                line += s[i++] == u'\n';
            }
            // Steps over the closing quote. If the quote was never closed, i becomes n + 1; the
            // loop ends, the text runs to the end of the script, and the next call stops at its i
            // >= n test.
            ++i;
            continue;
        }
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n') ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype e = s.indexOf(u"*/", i + 2);
            const qsizetype end = e < 0 ? n : e + 2;
            line += static_cast<int>(s.mid(i, end - i).count(u'\n'));
            i = end;
            continue;
        }
        line += c == u'\n';
        ++i;
    }
    out.text = s.mid(start).trimmed();  // the last statement may lack its terminator
    return !out.text.isEmpty();
}

QStringList words(const QString& text, int max)
{
    static const QRegularExpression ws(QStringLiteral("\\s+"));
    QStringList w = text.toUpper().split(ws, Qt::SkipEmptyParts);
    while (w.size() > max) w.removeLast();
    return w;
}

bool isDdl(const QStringList& w)
{
    static const QStringList ddl = {QStringLiteral("CREATE"),  QStringLiteral("ALTER"),
                                    QStringLiteral("DROP"),    QStringLiteral("RECREATE"),
                                    QStringLiteral("DECLARE"), QStringLiteral("COMMENT"),
                                    QStringLiteral("GRANT"),   QStringLiteral("REVOKE")};
    if (w.isEmpty()) return false;
    if (ddl.contains(w[0])) return true;
    // These two SET forms go to the server as real statements and, like DDL, are committed at once
    // under AUTODDL.
    return w[0] == u"SET" && w.size() > 1 && (w[1] == u"GENERATOR" || w[1] == u"STATISTICS");
}

bool isIgnoredSet(const QStringList& w)
{
    static const QStringList display = {
        QStringLiteral("NAMES"),    QStringLiteral("SQL"),         QStringLiteral("ECHO"),
        QStringLiteral("LIST"),     QStringLiteral("BAIL"),        QStringLiteral("HEADING"),
        QStringLiteral("WARNINGS"), QStringLiteral("WNG"),         QStringLiteral("COUNT"),
        QStringLiteral("STATS"),    QStringLiteral("PLAN"),        QStringLiteral("PLANONLY"),
        QStringLiteral("TIME"),     QStringLiteral("BLOBDISPLAY"), QStringLiteral("WIDTH"),
        QStringLiteral("ROWCOUNT"), QStringLiteral("EXPLAIN"),     QStringLiteral("KEEP_TRAN_PARAMS")};
    return w.size() > 1 && w[0] == u"SET" && display.contains(w[1]);
}

}  // namespace

void ScriptRunner::runFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        connection_.raise(Error(QStringLiteral("Không mở được tệp %1").arg(path)));
    run(QString::fromUtf8(f.readAll()), QFileInfo(path).fileName());
}

void ScriptRunner::run(const QString& script, const QString& fileName)
{
    count_ = 0;
    Transaction tr(connection_);
    bool autoDdl = true;
    QString term = QStringLiteral(";");
    qsizetype i = 0;
    int line = 1;
    Piece p;
    while (nextStatement(script, i, line, term, p)) {
        if (p.text.isEmpty()) continue;
        // The text is trimmed and not empty here, so w[0] exists in all the tests below. Three
        // words are enough for the longest command examined, SET AUTODDL OFF.
        const QStringList w = words(p.text, 3);
        try {
            if (w[0] == u"SET" && w.size() > 1 && w[1] == u"TERM") {
                // Taken from the original text, not from the upper-cased words, so a terminator
                // containing letters keeps its case. "SET TERM ^" leaves "^".
                const QString rest =
                    p.text.mid(p.text.indexOf(QStringLiteral("TERM"), 0, Qt::CaseInsensitive) + 4).trimmed();
                // Thrown inside the try, so this error also gets the script name and line.
                if (rest.isEmpty() || rest.contains(u' '))
                    throw Error(QStringLiteral("SET TERM cần một dấu kết thúc"));
                term = rest;
                continue;
            }
            if (w[0] == u"SET" && w.size() > 1 && w[1] == u"AUTODDL") {
                // A bare SET AUTODDL, or one followed by a word other than OFF, switches it on.
                autoDdl = w.size() < 3 || w[2] != u"OFF";
                continue;
            }
            if (isIgnoredSet(w)) continue;
            if ((w[0] == u"COMMIT" || w[0] == u"ROLLBACK") && (w.size() == 1 || w[1] == u"WORK")) {
                if (tr.inTransaction()) w[0] == u"COMMIT" ? tr.commit() : tr.rollback();
                continue;
            }
            if (w[0] == u"CONNECT" || w[0] == u"INPUT" ||
                (w[0] == u"CREATE" && w.size() > 1 && (w[1] == u"DATABASE" || w[1] == u"SCHEMA")))
                throw Error(QStringLiteral("Lệnh %1 không chạy được trong kịch bản").arg(w[0]));
            // A transaction is started only when a statement is about to reach the server and none
            // is active, so several statements can share one until a commit or rollback.
            if (!tr.inTransaction()) tr.start();
            if (w[0] == u"SELECT" || w[0] == u"WITH") {
                Statement st(connection_, p.text, &tr);
                st.execute();
                // The rows are dropped, but reading them to the end makes the server evaluate the
                // whole query, so an error in a later row still stops the script.
                while (st.fetch()) {
                }
            } else {
                detail::Status st;
                const QByteArray sql = p.text.toUtf8();
                // The length is that of the UTF8 bytes, not of the QString; the 3 is the SQL
                // dialect. No input or output message is passed, so the statement can have neither
                // parameters nor a result.
                connection_.attachment()->execute(st.get(), tr.handle(), static_cast<unsigned>(sql.size()),
                                                  sql.constData(), 3, nullptr, nullptr, nullptr, nullptr);
                st.check();
            }
            // Reached only after the server has executed the statement, so after a failure
            // statementsRun() does not include the one that failed.
            ++count_;
            if (autoDdl && isDdl(w)) tr.commit();
        } catch (const Error& e) {
            tr.abandon();
            Error err(QStringLiteral("%1:%2: %3").arg(fileName).arg(p.line).arg(e.message()), e.codes(),
                      e.sqlCode());
            err.setContext(p.text.left(200));
            // The statement already told the hook about the original; say it once, with the place.
            if (e.isReported()) err.markReported();
            connection_.raise(err);
        }
    }
    // Commits work that AUTODDL does not cover, such as an INSERT at the end of the script.
    if (tr.inTransaction()) tr.commit();
}

}  // namespace fb
