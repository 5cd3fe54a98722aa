/*
 * Checks the parts of the analytics client that need no network: the ordered parameter list, the
 * application name parameter, the building of the URL and the hit clock. Lists are flattened to
 * one string, so a single comparison covers names, values and order. The tests build their own
 * lists and share no state.
 */
#include "GA.Core.AppInfo.h"
#include "GA.Core.GoogleAnalytics.h"
#include "GA.Interfaces.h"

#include <QDateTime>
#include <QUrlQuery>

#include <cstdlib>

#include "Impressao.h"

#include <gtest/gtest.h>

namespace {

// Gives for example "tid=G-2|dl=pagina", where a repeated name or an empty value stays visible.
QString linhas(const TListaParametros &p)
{
    QStringList r;
    for (const auto &[n, v] : p.Pares())
        r << n + QLatin1Char('=') + v;
    return r.join(QLatin1Char('|'));
}

} // namespace

TEST(GAParametros, SettingReplacesByNameAnyCaseAndAnEmptyValueRemoves)
{
    TListaParametros p;
    p.DefineValor("v", "2");
    p.DefineValor("tid", "G-1");
    p.DefineValor("TID", "G-2"); // same name: replaced in place
    p.DefineValor("uid", "");    // empty: never added
    p.DefineValor("dl", "pagina");
    p.DefineValor("V", ""); // empty: removed
    // tid stands before dl although it was set twice: replacing keeps the first position, and the
    // value can be read under another spelling of the name.
    EXPECT_EQ(linhas(p), "tid=G-2|dl=pagina");
    EXPECT_EQ(p.Valor("Tid"), "G-2");

    p.Adiciona("dl", ""); // adding appends, whatever the value
    p.Adiciona("dl", "outra");
    EXPECT_EQ(linhas(p), "tid=G-2|dl=pagina|dl=|dl=outra");
}

TEST(GAAppInfo, NameBlankVersion)
{
    auto info = TGoogleAppInfo::New()->AppName("X");
    TListaParametros p;
    // An old value in the list shows that PrepareParams replaces the parameter and does not append
    // a second one.
    p.DefineValor("an", "antigo");
    info->PrepareParams(p);
    EXPECT_EQ(p.Valor("an"), "X "); // the blank stays without a version
    info->AppVersion("8.0.0.1");
    info->PrepareParams(p);
    EXPECT_EQ(linhas(p), "an=X 8.0.0.1");

    // The copy is taken before the rename and must keep X, so the two objects share no name.
    auto copia = TGoogleAppInfo::Copia(*info);
    info->AppName("Y");
    EXPECT_EQ(copia->AppName(), "X");
}

TEST(GAMontaURL, EncodesTheUnsafeCharactersOfTheBaseAndKeepsTheRest)
{
    const struct
    {
        const char *base;
        const char *esperado;
    } casos[] = {
        {"https://host.example/g/collect", "https://host.example/g/collect"},
        {"http://h/a b", "http://h/a%20b"},
        {"http://h/%41%zz", "http://h/%41%25zz"}, // a valid %XX stays
        {"http://h/*<>#\"{}|\\^[]`", "http://h/%2A%3C%3E%23%22%7B%7D%7C%5C%5E%5B%5D%60"},
        {"http://h/-_.~!$&'()+,/:;=?@", "http://h/-_.~!$&'()+,/:;=?@"},
        {"http://h/\x01\x7f", "http://h/%01%7F"},
    };
    // The parameter list is empty, so a match also proves that no question mark is added to the
    // base.
    for (const auto &c : casos)
        EXPECT_EQ(TGoogleAnalytics::MontaURL(QString::fromLatin1(c.base), {}),
                  QString::fromLatin1(c.esperado))
            << c.base;
}

TEST(GAMontaURL, NoValueCanEndItsParameterOrStartAnother)
{
    TListaParametros p;
    p.DefineValor("uid", "joao");
    // Left raw, this value would add a second uid and lose its end to the fragment.
    p.DefineValor("dl", "a&uid=x#frag");
    // In a value even a well-formed %41 is plain text, so its percent sign becomes %25; in the
    // base the same sequence is kept.
    p.DefineValor("dt", "50%+1=2;b %41");
    p.DefineValor("geoid", "São Paulo,SP,Brasil");
    const QString url = TGoogleAnalytics::MontaURL("http://h/g/collect", p);
    EXPECT_EQ(url, "http://h/g/collect?uid=joao&dl=a%26uid%3Dx%23frag"
                   "&dt=50%25%2B1%3D2%3Bb%20%2541&geoid=S%C3%A3o%20Paulo,SP,Brasil");

    // What a server reads back: four parameters, each with its own value.
    const QUrlQuery q(QUrl(url).query());
    EXPECT_EQ(q.queryItems().size(), 4);
    EXPECT_EQ(q.allQueryItemValues("uid"), QStringList{"joao"});
    EXPECT_EQ(q.queryItemValue("dl", QUrl::FullyDecoded), "a&uid=x#frag");
    EXPECT_EQ(q.queryItemValue("dt", QUrl::FullyDecoded), "50%+1=2;b %41");
    EXPECT_EQ(q.queryItemValue("geoid", QUrl::FullyDecoded), "São Paulo,SP,Brasil");
}

TEST(GARelogioHit, CountsTheLocalTimeAsIfItWereUtc)
{
    const QDateTime agora = QDateTime::currentDateTime();
    // Relabels the local date and time as UTC without converting. At 15:00 in a zone three hours
    // behind UTC, the result is the second count of 15:00 UTC, three hours less than the true one.
    const qint64 esperado = QDateTime(agora.date(), agora.time(), Qt::UTC).toSecsSinceEpoch();
    // The clock is read twice, so the two counts may differ by a moment.
    EXPECT_LE(std::abs(TGoogleAnalytics::RelogioHit() - esperado), 2);
}
