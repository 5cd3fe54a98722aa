// Finding rows by key (locate, lookup) without reading every row.
//
// The answer is always the scan's: the first visible row, in the current
// order, whose fields equal the values as rowMatches() compares them. A
// structure is used only where it gives that same row:
//  - the current index, when the located fields lead it: the matching rows
//    are then one run of the view, found by binary search;
//  - a hash from the key values to the rows holding them, for exact keys,
//    kept current as rows are posted and deleted;
//  - a list of a text field's values in order, for a key that begins a text
//    (partialKey), built when two such searches come without a change of
//    the visible rows between them.
// Each needs every value of a located field to be of one kind (texts,
// exact numbers, doubles, dates and times, bytes): values of different
// kinds compare across kinds in ways no key can stand for, and such a field
// is left to the scan, as are calculated fields, whose values the handler
// may change at any time.

#include "ClientDataSetStore.h"

#include "Field.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace plat {

namespace {

ValueClass classOf(const Variant &v)
{
    switch (v.type()) {
    case Variant::Type::Null:
        return ValueClass::None;
    case Variant::Type::Bool:
    case Variant::Type::Int:
    case Variant::Type::Int64:
    case Variant::Type::Decimal:
        return ValueClass::Exact;
    case Variant::Type::Double:
        // A NaN compares equal to every number.
        return std::isnan(v.toDouble()) ? ValueClass::Mixed : ValueClass::Real;
    case Variant::Type::String:
        return ValueClass::Text;
    case Variant::Type::Date:
    case Variant::Type::Time:
    case Variant::Type::DateTime:
        return ValueClass::Temporal;
    case Variant::Type::Bytes:
        return ValueClass::Bytes;
    }
    return ValueClass::Mixed;
}

// What is known of a field once one more value is in it.
ValueClass merged(ValueClass known, ValueClass added)
{
    if (known == ValueClass::Unknown || added == ValueClass::None || known == added)
        return known;
    return known == ValueClass::None ? added : ValueClass::Mixed;
}

bool hasSurrogate(const QString &s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.isSurrogate(); });
}

// A text compared without regard to case is compared by the case folding of
// each of its characters: equal foldings, equal texts.
QString folded(const QString &s)
{
    QString out(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        out[i] = s[i].toCaseFolded();
    return out;
}

// ASCII characters other than letters: no other character folds to them,
// so a text of them alone matches the same texts with or without regard
// to case.
bool caseNeutral(const QString &s)
{
    return std::all_of(s.begin(), s.end(),
                       [](QChar c) { return c.unicode() < 0x80 && !(c.isLetter()); });
}

template <typename T> void appendRaw(QByteArray &key, const T &v)
{
    key.append(reinterpret_cast<const char *>(&v), sizeof v);
}

void appendText(QByteArray &key, const QString &s)
{
    key.append('S');
    appendRaw(key, s.size());
    key.append(reinterpret_cast<const char *>(s.utf16()), s.size() * qsizetype(sizeof(char16_t)));
}

// Appends the value's canonical form: two values of one kind have the same
// form exactly when they are equal as the scan compares them. False when
// the value has none (a text field's value that is not a text, a folded
// text with surrogates, a NaN).
bool appendKey(QByteArray &key, const Variant &v, bool textField, bool caseIns)
{
    if (v.isNull()) {
        key.append('N');
        return true;
    }
    const ValueClass c = classOf(v);
    if (textField && c != ValueClass::Text)
        return false;
    switch (c) {
    case ValueClass::Text: {
        const QString s = v.toString();
        if (!caseIns) {
            appendText(key, s);
            return true;
        }
        if (hasSurrogate(s))
            return false;
        appendText(key, folded(s));
        return true;
    }
    case ValueClass::Exact: {
        const Decimal d = v.exactDecimal();
        std::int64_t unscaled = d.unscaled;
        int scale = std::clamp(d.scale, 0, 18);
        while (scale > 0 && unscaled % 10 == 0) {
            unscaled /= 10;
            --scale;
        }
        key.append('E');
        appendRaw(key, unscaled);
        appendRaw(key, scale);
        return true;
    }
    case ValueClass::Real: {
        double x = v.toDouble();
        if (x == 0)
            x = 0; // -0 equals 0
        key.append('R');
        appendRaw(key, x);
        return true;
    }
    case ValueClass::Temporal: {
        // As dates and times compare: by day, then by the time of day.
        qint64 day = 0;
        int ms = 0;
        if (v.type() == Variant::Type::Time) {
            day = QDate(1899, 12, 30).toJulianDay();
            ms = v.toTime().msecsSinceStartOfDay();
        } else {
            const QDateTime dt = v.toDateTime();
            day = dt.date().toJulianDay();
            ms = dt.time().msecsSinceStartOfDay();
        }
        key.append('T');
        appendRaw(key, day);
        appendRaw(key, ms);
        return true;
    }
    case ValueClass::Bytes: {
        const QByteArray b = v.toBytes();
        key.append('B');
        appendRaw(key, b.size());
        key.append(b);
        return true;
    }
    default:
        return false;
    }
}

bool unitLess(QStringView a, QStringView b)
{
    return std::lexicographical_compare(a.utf16(), a.utf16() + a.size(), b.utf16(),
                                        b.utf16() + b.size());
}

bool sameValue(const Variant &a, const Variant &b)
{
    return a.type() == b.type() && a == b;
}

} // namespace

// ------------------------------------------------------------------ keeping current

void ClientDataSet::Finder::clear()
{
    classes.clear();
    hashes.clear();
    prefixes.clear();
    positionsValid = false;
    ++generation;
}

void ClientDataSet::Finder::viewRebuilt(const std::vector<std::unique_ptr<Row>> &rows,
                                        const std::vector<Row *> &view)
{
    for (const auto &r : rows)
        r->inView = false;
    for (size_t i = 0; i < view.size(); ++i) {
        view[i]->inView = true;
        view[i]->viewPos = int(i);
    }
    positionsValid = true;
    ++generation;
}

void ClientDataSet::Finder::viewShifted()
{
    positionsValid = false;
    ++generation;
}

void ClientDataSet::Finder::rowAppended(Row *r, int pos)
{
    if (positionsValid)
        r->viewPos = pos;
    ++generation;
}

void ClientDataSet::Finder::renumber(const std::vector<Row *> &view)
{
    for (size_t i = 0; i < view.size(); ++i)
        view[i]->viewPos = int(i);
    positionsValid = true;
}

void ClientDataSet::Finder::addToHash(Hash &h, Row *r, const std::vector<Variant> &values)
{
    QByteArray key;
    for (size_t i = 0; i < h.fields.size() && h.usable; ++i)
        h.usable = appendKey(key, values[size_t(h.fields[i])], h.text[i], h.caseIns);
    if (h.usable)
        h.rows[key].push_back(r);
    else
        h.rows.clear();
}

void ClientDataSet::Finder::removeFromHash(Hash &h, Row *r, const std::vector<Variant> &values)
{
    QByteArray key;
    for (size_t i = 0; i < h.fields.size() && h.usable; ++i)
        h.usable = appendKey(key, values[size_t(h.fields[i])], h.text[i], h.caseIns);
    if (!h.usable) {
        h.rows.clear();
        return;
    }
    auto it = h.rows.find(key);
    if (it == h.rows.end())
        return;
    std::erase(it->second, r);
    if (it->second.empty())
        h.rows.erase(it);
}

void ClientDataSet::Finder::rowAdded(Row *r)
{
    for (size_t f = 0; f < classes.size(); ++f)
        classes[f] = merged(classes[f], classOf(r->values[f]));
    for (const auto &h : hashes)
        if (h->usable)
            addToHash(*h, r, r->values);
}

void ClientDataSet::Finder::rowRemoved(Row *r)
{
    for (const auto &h : hashes)
        if (h->usable)
            removeFromHash(*h, r, r->values);
}

void ClientDataSet::Finder::rowChanged(Row *r, const std::vector<Variant> &old)
{
    for (size_t f = 0; f < classes.size(); ++f)
        classes[f] = merged(classes[f], classOf(r->values[f]));
    for (const auto &h : hashes) {
        const bool moved = std::any_of(h->fields.begin(), h->fields.end(), [&](int f) {
            return !sameValue(old[size_t(f)], r->values[size_t(f)]);
        });
        if (!moved || !h->usable)
            continue;
        removeFromHash(*h, r, old);
        if (h->usable)
            addToHash(*h, r, r->values);
    }
    for (const auto &p : prefixes) {
        if (sameValue(old[size_t(p->field)], r->values[size_t(p->field)]))
            continue;
        p->built = false;
        p->seen = generation;
        p->misses = 0;
    }
}

// ------------------------------------------------------------------ finding

ValueClass ClientDataSet::Finder::fieldClass(const ClientDataSet &ds, int field)
{
    ValueClass &known = classes[size_t(field)];
    if (known != ValueClass::Unknown)
        return known;
    ValueClass c = ValueClass::None;
    for (const auto &r : ds.m_store->rows) {
        if (r->deleted)
            continue;
        c = merged(c, classOf(r->values[size_t(field)]));
        if (c == ValueClass::Mixed)
            break;
    }
    known = c;
    return c;
}

int ClientDataSet::Finder::find(const ClientDataSet &ds, const std::vector<Want> &wants,
                                LocateOptions opts)
{
    if (wants.empty())
        return kNotServed;
    if (classes.size() != size_t(ds.fieldCount()))
        classes.assign(size_t(ds.fieldCount()), ValueClass::Unknown);
    bool anyText = false, partial = false;
    for (const Want &w : wants) {
        if (ds.field(w.field)->calculated())
            return kNotServed;
        if (w.text) {
            anyText = true;
            partial = partial || (opts.partialKey && !w.value.isNull());
        }
    }
    const bool caseIns = opts.caseInsensitive && anyText;
    for (const Want &w : wants) {
        const ValueClass c = fieldClass(ds, w.field);
        if (w.text) {
            if (c != ValueClass::None && c != ValueClass::Text)
                return kNotServed;
            if (caseIns && hasSurrogate(w.textValue))
                return kNotServed;
        } else {
            if (c == ValueClass::Mixed)
                return kNotServed;
            if (!w.value.isNull() && c != ValueClass::None && classOf(w.value) != c)
                return kNotServed;
        }
    }
    const int ordered = inOrder(ds, wants, opts, partial);
    if (ordered != kNotServed)
        return ordered;
    if (partial)
        return wants.size() == 1 ? byPrefix(ds, wants.front(), opts) : kNotServed;
    return byHash(ds, wants, opts, caseIns);
}

int ClientDataSet::Finder::inOrder(const ClientDataSet &ds, const std::vector<Want> &wants,
                                   LocateOptions opts, bool partial)
{
    const Store &s = *ds.m_store;
    const size_t n = wants.size();
    if (s.keys.size() < n || (partial && n != 1))
        return kNotServed;
    // The wants in the order of the index's leading fields, one each.
    std::vector<const Want *> lead(n, nullptr);
    std::vector<Variant> key(n);
    for (size_t i = 0; i < n; ++i) {
        const IndexKey &k = s.keys[i];
        for (const Want &w : wants) {
            if (w.field != k.field)
                continue;
            if (lead[i])
                return kNotServed;
            lead[i] = &w;
        }
        if (!lead[i] || ds.field(k.field)->calculated())
            return kNotServed;
        const Want &w = *lead[i];
        if (w.text && !w.value.isNull()) {
            // The index compares this field with or without regard to case;
            // the search may differ only for a text where that is the same.
            if (k.caseIns != opts.caseInsensitive && !caseNeutral(w.textValue))
                return kNotServed;
            // Beginnings are compared unit by unit: a surrogate pair cut in two
            // would not sort as a beginning does.
            if ((k.caseIns || partial) && hasSurrogate(w.textValue))
                return kNotServed;
            key[i] = Variant(w.textValue);
        } else {
            key[i] = w.value;
        }
    }
    const std::vector<Row *> &view = s.view;
    std::vector<Row *>::const_iterator it;
    bool inRun = false;
    if (partial) {
        // The texts that begin with the key are one run of the order, right
        // where the key itself would go.
        const IndexKey &k = s.keys.front();
        const Qt::CaseSensitivity cs = k.caseIns ? Qt::CaseInsensitive : Qt::CaseSensitive;
        auto begins = [&](Row *r) {
            const Variant &v = ds.valueOf(r, k.field);
            return !v.isNull() && v.toString().startsWith(key.front().toString(), cs);
        };
        it = std::partition_point(view.begin(), view.end(), [&](Row *r) {
            const int c = ds.valueOf(r, k.field).compare(key.front(), k.caseIns);
            return k.desc ? c > 0 && !begins(r) : c < 0;
        });
        inRun = it != view.end() && begins(*it);
    } else {
        auto cmp = [&](Row *r) {
            for (size_t i = 0; i < n; ++i) {
                const IndexKey &k = s.keys[i];
                const int c = ds.valueOf(r, k.field).compare(key[i], k.caseIns);
                if (c != 0)
                    return k.desc ? -c : c;
            }
            return 0;
        };
        it = std::partition_point(view.begin(), view.end(), [&](Row *r) { return cmp(r) < 0; });
        inRun = it != view.end() && cmp(*it) == 0;
    }
    const bool matches = it != view.end() && ds.rowMatches(*it, wants, opts);
    if (matches != inRun)
        return kNotServed; // the order does not stand for this comparison
    return matches ? int(it - view.begin()) : -1;
}

int ClientDataSet::Finder::byHash(const ClientDataSet &ds, const std::vector<Want> &wants,
                                  LocateOptions opts, bool caseIns)
{
    std::vector<int> fields;
    for (const Want &w : wants)
        fields.push_back(w.field);
    auto found = std::find_if(hashes.begin(), hashes.end(), [&](const auto &h) {
        return h->fields == fields && h->caseIns == caseIns;
    });
    Hash *h = nullptr;
    if (found != hashes.end()) {
        h = found->get();
    } else {
        // A few combinations are kept; the oldest gives way to a new one.
        constexpr size_t kMostHashes = 8;
        if (hashes.size() >= kMostHashes)
            hashes.erase(hashes.begin());
        auto made = std::make_unique<Hash>();
        made->fields = fields;
        made->caseIns = caseIns;
        for (const Want &w : wants)
            made->text.push_back(w.text);
        const auto &rows = ds.m_store->rows;
        made->rows.reserve(rows.size());
        for (const auto &r : rows) {
            if (!r->deleted)
                addToHash(*made, r.get(), r->values);
            if (!made->usable)
                break;
        }
        h = made.get();
        hashes.push_back(std::move(made));
    }
    if (!h->usable)
        return kNotServed;

    QByteArray key;
    for (const Want &w : wants) {
        const Variant v = w.text && !w.value.isNull() ? Variant(w.textValue) : w.value;
        if (!appendKey(key, v, w.text, caseIns))
            return kNotServed;
    }
    const auto bucket = h->rows.find(key);
    if (bucket == h->rows.end())
        return -1;
    int best = -1;
    for (Row *r : bucket->second) {
        if (!r->inView || !ds.rowMatches(r, wants, opts))
            continue;
        const int pos = positionOf(ds, r);
        if (best < 0 || pos < best)
            best = pos;
    }
    return best;
}

int ClientDataSet::Finder::byPrefix(const ClientDataSet &ds, const Want &want, LocateOptions opts)
{
    const bool caseIns = opts.caseInsensitive;
    auto found = std::find_if(prefixes.begin(), prefixes.end(), [&](const auto &p) {
        return p->field == want.field && p->caseIns == caseIns;
    });
    if (found == prefixes.end()) {
        auto made = std::make_unique<Prefix>();
        made->field = want.field;
        made->caseIns = caseIns;
        prefixes.push_back(std::move(made));
        found = prefixes.end() - 1;
    }
    Prefix &p = **found;
    const std::vector<Row *> &view = ds.m_store->view;
    if (p.failedAt == generation)
        return kNotServed;
    if (!p.built || p.builtAt != generation) {
        // Built on the second search in a row without a change of the
        // visible rows: a caller that changes them between searches is
        // served by the scan, as a list built each time would cost more.
        p.built = false;
        if (p.seen != generation) {
            p.seen = generation;
            p.misses = 0;
        }
        if (++p.misses < 2)
            return kNotServed;
        p.entries.clear();
        p.least.clear();
        for (size_t i = 0; i < view.size(); ++i) {
            const Variant &v = view[i]->values[size_t(want.field)];
            if (v.isNull())
                continue;
            if (v.type() != Variant::Type::String || (caseIns && hasSurrogate(v.toString()))) {
                p.entries.clear();
                p.failedAt = generation;
                return kNotServed;
            }
            p.entries.emplace_back(caseIns ? folded(v.toString()) : v.toString(), int(i));
        }
        std::sort(p.entries.begin(), p.entries.end(), [](const auto &a, const auto &b) {
            if (a.first == b.first)
                return a.second < b.second;
            return unitLess(a.first, b.first);
        });
        // least[k][i]: the first visible row among entries i .. i + 2^k - 1.
        const size_t n = p.entries.size();
        p.least.emplace_back(n);
        for (size_t i = 0; i < n; ++i)
            p.least[0][i] = p.entries[i].second;
        for (size_t k = 1; (size_t(1) << k) <= n; ++k) {
            const size_t half = size_t(1) << (k - 1);
            std::vector<int> level(n - (size_t(1) << k) + 1);
            for (size_t i = 0; i < level.size(); ++i)
                level[i] = std::min(p.least[k - 1][i], p.least[k - 1][i + half]);
            p.least.push_back(std::move(level));
        }
        p.built = true;
        p.builtAt = generation;
    }

    const QString t = caseIns ? folded(want.textValue) : want.textValue;
    const auto lo =
        std::lower_bound(p.entries.begin(), p.entries.end(), t,
                         [](const auto &e, const QString &k) { return unitLess(e.first, k); });
    const auto hi = std::partition_point(lo, p.entries.end(),
                                         [&](const auto &e) { return e.first.startsWith(t); });
    if (lo == hi)
        return -1;
    const size_t from = size_t(lo - p.entries.begin());
    const size_t count = size_t(hi - lo);
    const int k = std::bit_width(count) - 1;
    const int pos =
        std::min(p.least[size_t(k)][from], p.least[size_t(k)][from + count - (size_t(1) << k)]);
    if (!ds.rowMatches(view[size_t(pos)], {want}, opts))
        return kNotServed;
    return pos;
}

int ClientDataSet::Finder::positionOf(const ClientDataSet &ds, Row *r)
{
    if (positionsValid)
        return r->viewPos;
    const Store &s = *ds.m_store;
    const bool calcKey = std::any_of(s.keys.begin(), s.keys.end(), [&](const IndexKey &k) {
        return ds.field(k.field)->calculated();
    });
    if (!s.keys.empty() && !calcKey) {
        const auto it = std::partition_point(s.view.begin(), s.view.end(),
                                             [&](const Row *x) { return ds.rowLess(x, r); });
        if (it != s.view.end() && *it == r)
            return int(it - s.view.begin());
    }
    renumber(s.view);
    return r->viewPos;
}

} // namespace plat
