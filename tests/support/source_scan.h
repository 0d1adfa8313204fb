#pragma once

// What the tree's rule tests read of a C++ source: the text the compiler sees, without comments and literals.

#include <QList>
#include <QString>
#include <QStringList>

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

/// One declaration's head in code as codeOnly() gives it: the text from the end of the one before to the `{` or
/// `;` that ends it, simplified. Namespace and linkage blocks are walked into, not listed.
struct DeclarationHead {
    QString text;
    /// The offset of its `{` or `;`.
    qsizetype end = 0;
    bool opensBlock = false;
    /// Outside every class, function and other block but namespaces and linkage blocks.
    bool atNamespaceScope = true;
    /// The namespaces around it, outermost first, an anonymous one as "".
    QStringList namespaces;
};

/// Every declaration head of `code` in order, at any depth: the braces are walked, however a block is closed
/// or a declaration wrapped.
QList<DeclarationHead> declarationHeads(const QString& code);

/// The line (from 1) an offset of `text` stands on.
int lineOf(const QString& text, qsizetype offset);

/// Every .h and .cpp file below `root` + `folder`, its path relative to `root`, in path order.
QList<SourceText> sourcesBelow(const QString& root, const QString& folder = {});

/// The tree's src/ folder, with its final slash.
QString sourceRoot();

} // namespace zq::test
