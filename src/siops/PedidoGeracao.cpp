/*
 * Builds a generation request from the chosen bimester and the program's global state, which is
 * copied by value into the request. Also holds the date helpers and the lookup of the exercise
 * year.
 */
#include "PedidoGeracao.h"

#include "BaseDados.h"
#include "CaminhosZelt.h"
#include "FormatSettings.h"
#include "UdmSIOPS.h"
#include "UnitDMPCASP.h"

QDate Bimestre::fim() const
{
    // Bimester 3 gives month 6 and ends on 30 June; for bimester 1, the year decides the last day
    // of February.
    const int mes = 2 * m_numero;
    return QDate(m_ano, mes, UltimoDiaMes(std::uint16_t(mes), std::uint16_t(m_ano)));
}

QString Bimestre::prefixoArquivos() const
{
    return QString::number(m_numero) + QStringLiteral("º_Bimestre_");
}

QString DataSql(const QDate &data)
{
    // Day and month are padded to two digits: 5 March 2025 becomes '05.03.2025'.
    return QStringLiteral("'%1.%2.%3'")
        .arg(data.day(), 2, 10, QLatin1Char('0'))
        .arg(data.month(), 2, 10, QLatin1Char('0'))
        .arg(data.year());
}

ExercicioGeracao ExercicioGeracao::DoPrograma()
{
    ExercicioGeracao e;
    e.existeBaseSeguinte = EXISTE_BASE_SEGUINTE;
    e.filtroCodreUf = FILTRO_CODRE_UF;
    e.saepc = EhSAEPC();
    e.audesp = EhAUDESP();
    e.pastaCatalogos = RetornaCaminho(QStringLiteral("TD"));
    return e;
}

int AnoExercicio()
{
    // Zero means not read yet. The year found is kept in the global for later calls; without a
    // data module the result stays 0.
    if (ANO_EXERCICIO == 0 && dm) {
        if (!dm->qrCliente.active())
            dm->qrCliente.open();
        dm->qrCliente.first();
        ANO_EXERCICIO = dm->qrCliente.fieldByName(QStringLiteral("mexer"))->asInteger();
    }
    return ANO_EXERCICIO;
}

PedidoGeracao PedidoGeracao::DoPrograma(const Bimestre &bimestre, const QString &caminho)
{
    PedidoGeracao p;
    p.bimestre = bimestre;
    p.exercicio = ExercicioGeracao::DoPrograma();
    p.caminho = caminho;
    p.separadorDecimal = plat::formatSettings().decimalSeparator;
    p.formatoData = plat::formatSettings().shortDateFormat;
    return p;
}
