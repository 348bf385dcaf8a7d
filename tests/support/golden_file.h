/*
 * Holds the bytes a test produced against a stored file, or in update mode stores them as that
 * file and reports success without comparing. Equal contents pass at once; only a mismatch is
 * split into lines to find the first difference.
 */
#pragma once
// Golden-file comparison for tests: the expected text lives in
// tests/fixtures/<area>/...; a mismatch prints the first differing line.
// Set ORVEL_UPDATE_GOLDENS=1 to rewrite the goldens after a deliberate change.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace orvel::test {

inline QString fixturePath(const QString &relative)
{
    // The macro has to be a string literal, because it is joined to the slash at compile time.
    return QStringLiteral(ORVEL_TEST_FIXTURES "/") + relative;
}

inline ::testing::AssertionResult matchesGolden(const QByteArray &actual, const QString &relative)
{
    const QString path = fixturePath(relative);
    if (qEnvironmentVariableIntValue("ORVEL_UPDATE_GOLDENS") == 1) {
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        // A write that takes fewer bytes than given counts as a failure, just like a failed open.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(actual) != actual.size())
            return ::testing::AssertionFailure() << "cannot write golden " << path.toStdString();
        return ::testing::AssertionSuccess();
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure()
               << "missing golden " << path.toStdString()
               << " (run with ORVEL_UPDATE_GOLDENS=1 to create it)";
    const QByteArray expected = in.readAll();
    if (expected == actual)
        return ::testing::AssertionSuccess();
    const QList<QByteArray> e = expected.split('\n'), a = actual.split('\n');
    for (qsizetype i = 0; i < std::max(e.size(), a.size()); ++i) {
        const QByteArray el = i < e.size() ? e[i] : QByteArray("<end of file>");
        const QByteArray al = i < a.size() ? a[i] : QByteArray("<end of file>");
        if (el != al)
            return ::testing::AssertionFailure()
                   << relative.toStdString() << " differs at line " << (i + 1) << "\n  expected: "
                   << el.toStdString() << "\n  actual:   " << al.toStdString();
    }
    return ::testing::AssertionFailure() << relative.toStdString() << " differs (line endings)";
}

} // namespace orvel::test
