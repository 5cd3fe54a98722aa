// Latitude and longitude bounds of a municipality (TABMUNICIPIO, by IBGE
// code): the hint text of a coordinate field and the check of a typed value.

#include "Exceptions.h"
#include "ValorInteiro.h"
#include "Verificacoes_Cadastro.h"
#include "funcoes.h"

#include <QRegularExpression>

namespace {

// The error texts take the line break (%1) and the failure's message (%2).
struct Textos
{
    const char *coluna;    // LATITUDE or LONGITUDE
    const char *intervalo; // hint text: the least and the greatest value
    const char *erroIntervalo;
    const char *erroPermitida;
};

const Textos latitude = {
    "LATITUDE", "Latitude entre: %1 e %2", "Erro ao buscar intervalo de latitude! %1%2",
    "Erro ao verificar se a latitude esta dentro do intervalo permitido! %1%2"};
const Textos longitude = {
    "LONGITUDE", "Longitude entre: %1 e %2", "Erro ao buscar intervalo de longitude! %1%2",
    "Erro ao verificar se a longitude esta dentro do intervalo permitido! %1%2"};

QString erro(const char *texto, const std::exception &e)
{
    return QString::fromLatin1(texto).arg(QuebraLinha(), QString::fromUtf8(e.what()));
}

// MG keeps its bounds without sign: south and west as positive numbers.
bool semSinal(const QString &uf)
{
    return uf == QLatin1String("MG");
}

// A typed coordinate in plain decimal notation, with a point or a comma.
bool leCoordenada(const QString &texto, double &valor)
{
    static const QRegularExpression numero(QStringLiteral("^[+-]?(\\d+([.]\\d*)?|[.]\\d+)$"));
    const QString t = texto.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    if (!numero.match(t).hasMatch())
        return false;
    bool ok = false;
    valor = t.toDouble(&ok);
    return ok;
}

} // namespace

QString TVerificacoesCadastro::IntervaloCoordenada(Coordenada c, const QString &codigoIBGE)
{
    const Textos &t = c == Coordenada::Latitude ? latitude : longitude;
    if (cadastro::branco(codigoIBGE))
        return {};
    const QString minima = QString::fromLatin1(t.coluna) + QStringLiteral("_MINIMA");
    const QString maxima = QString::fromLatin1(t.coluna) + QStringLiteral("_MAXIMA");
    const QString colunas =
        semSinal(UF) ? QStringLiteral(" (A.%2 * -1) AS %1, (A.%1 * -1) AS %2 ").arg(minima, maxima)
                     : QStringLiteral(" A.%1, A.%2 ").arg(minima, maxima);
    try {
        plat::SqlQuery q(Conexao.get(), QStringLiteral("QIntervalo"));
        q.setSql(QStringLiteral("SELECT ") + colunas +
                 QStringLiteral(" FROM TABMUNICIPIO A WHERE A.CODIGO = ") +
                 plat::quotedSql(codigoIBGE.trimmed()));
        q.open();
        if (q.eof())
            return {};
        return QString::fromLatin1(t.intervalo)
            .arg(q.fieldByName(minima)->asString(), q.fieldByName(maxima)->asString());
    } catch (const plat::EGiveUp &) {
        throw;
    } catch (const std::exception &e) {
        MensagemOK(erro(t.erroIntervalo, e), plat::MsgDlgType::Error);
        return {};
    }
}

bool TVerificacoesCadastro::CoordenadaPermitida(Coordenada c, const QString &codigoIBGE,
                                                const QString &valor)
{
    const Textos &t = c == Coordenada::Latitude ? latitude : longitude;
    if (cadastro::branco(codigoIBGE) || cadastro::branco(valor))
        return true;
    // What is not a number is no place on the map.
    double coordenada = 0;
    if (!leCoordenada(valor, coordenada))
        return false;
    if (semSinal(UF))
        coordenada = -coordenada;
    const QString coluna = QString::fromLatin1(t.coluna);
    try {
        plat::SqlQuery q(Conexao.get(), QStringLiteral("QCoordenada"));
        q.setSql(QStringLiteral("SELECT FIRST 1 A.CODIGO FROM TABMUNICIPIO A WHERE A.CODIGO = ") +
                 plat::quotedSql(codigoIBGE.trimmed()) +
                 QStringLiteral("   AND CAST(:VALOR AS DOUBLE PRECISION) BETWEEN A.%1_MINIMA "
                                "AND A.%1_MAXIMA")
                     .arg(coluna));
        q.setParam(QStringLiteral("VALOR"), coordenada, plat::FieldType::Float);
        q.open();
        return !q.eof();
    } catch (const plat::EGiveUp &) {
        throw;
    } catch (const std::exception &e) {
        // A check that cannot run never refuses a value.
        MensagemOK(erro(t.erroPermitida, e), plat::MsgDlgType::Error);
        return true;
    }
}

QString TVerificacoesCadastro::GetIntervaloLatitude(const QString &CodCidade_IBGE)
{
    return IntervaloCoordenada(Coordenada::Latitude, CodCidade_IBGE);
}

QString TVerificacoesCadastro::GetIntervaloLongitude(const QString &CodCidade_IBGE)
{
    return IntervaloCoordenada(Coordenada::Longitude, CodCidade_IBGE);
}

bool TVerificacoesCadastro::LatitudePermitida(const QString &CodCidade_IBGE,
                                              const QString &Latitude)
{
    return CoordenadaPermitida(Coordenada::Latitude, CodCidade_IBGE, Latitude);
}

bool TVerificacoesCadastro::LongitudePermitida(const QString &CodCidade_IBGE,
                                               const QString &Longitude)
{
    return CoordenadaPermitida(Coordenada::Longitude, CodCidade_IBGE, Longitude);
}
