#pragma once

// What the tree's rule tests read of a C++ source: the text the compiler sees, without comments and literals.

#include <QList>
#include <QString>

namespace zq::test {

/// One C++ file of the tree, by its path below the folder it was read from.
struct SourceText {
    QString path;
    QString text;
};

/// The text as code: comments and string and character literals blanked (a literal becomes ""), every
/// newline kept, so that an offset stays on its line. Preprocessor lines are blanked as well, or with
/// `keepDirectives` kept but for their comments (an include's name, a condition's macros).
QString codeOnly(const QString& text, bool keepDirectives = false);

/// The line (from 1) an offset of `text` stands on.
int lineOf(const QString& text, qsizetype offset);

/// Every .h and .cpp file below `root` + `folder`, its path relative to `root`, in path order.
QList<SourceText> sourcesBelow(const QString& root, const QString& folder = {});

/// The tree's src/ folder, with its final slash.
QString sourceRoot();

} // namespace zq::test
