#pragma once

#include "Variant.h"

#include <QString>

#include <functional>
#include <memory>

namespace plat {

class DataSet;

// A dataset filter such as "SITUACAO = 'A' AND (VALOR > 10 OR OBS IS NULL)".
// The language: field names (any case; [with blanks] in brackets), string
// literals in single quotes ('' is one quote), integer and decimal numbers
// with '.', TRUE, FALSE, NULL, the comparisons = <> != < > <= >=, AND OR NOT,
// parentheses, IS [NOT] NULL, [NOT] LIKE with % and _ (case-sensitive), and
// UPPER() LOWER() TRIM(). Texts compare exactly, case included. A comparison
// with a null is false; a text literal compared with a number or date field
// is read as one.
class FilterExpression
{
public:
    ~FilterExpression();

    // Raises EDatabaseError on a malformed expression.
    static std::unique_ptr<FilterExpression> parse(const QString &text);

    // Ties the field names to the dataset's open fields. Raises FieldNotFound
    // for an unknown name and EDatabaseError for a literal the field cannot
    // take ("VALOR > 'abc'").
    void bind(const DataSet &dataSet);

    // Whether the row whose values `valueOf(fieldIndex)` gives passes.
    bool matches(const std::function<Variant(int)> &valueOf) const;

    struct Node;

private:
    FilterExpression();
    QString m_text;
    std::unique_ptr<Node> m_root;
};

// SQL LIKE: % any run of characters, _ one character; case-sensitive.
bool likeMatch(const QString &text, const QString &pattern);

} // namespace plat
