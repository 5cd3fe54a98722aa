#pragma once

#include <QString>

#include <utility>
#include <vector>

// The exercise context of the SIOPS files. These values are program-wide:
// every creation of a TdmSIOPS recomputes them from the entity row, and every
// reader sees the values of the latest creation.
extern int ANO_EXERCICIO;              // CADCLI.MEXER of the first row
extern QString UF_ENTIDADE;            // CADCLI.EST of the first row, as stored
extern bool EXISTE_BASE_SEGUINTE;      // the next exercise's database opens
extern QString FILTRO_CODRE_UF;        // leaves out the state's deduction codes (alias R = RECDIS)
extern QString SQL_FUNDEB_INICIAL;     // select item FUNDEBINICIAL (revenue alias R)
extern QString SQL_RENUNCIA_INICIAL;   // select item RENUNCIAINICIAL
extern QString SQL_OUTRAS_ORC_INICIAL; // select item OUTRASorCINICIAL

// The next exercise's database can be opened ("ZELT<ano + 1>.FDB", kind "BS").
bool TestaBaseSeguinte(int ano);

class TdmSIOPS
{
public:
    // Refreshes the context from the main data module's exercise database.
    // A database failure leaves the values as they were and goes to the
    // application's exception handler; the module exists all the same.
    TdmSIOPS();
    ~TdmSIOPS() = default;
    TdmSIOPS(const TdmSIOPS &) = delete;
    TdmSIOPS &operator=(const TdmSIOPS &) = delete;

    // Stored SIOPS revenue code in the revenue mask (1.1.1.2.50.0.1).
    static QString RETORNA_RECEITA(const QString &VALOR);
    // Stored SIOPS expense code in the expense mask (3.3.90.30.00.00).
    static QString RETORNA_DESPESA(const QString &VALOR);
    // A 2022-style STN source in its 2021 form, for the 2022 figures read in
    // the 6th bimester of 2021 (of the context, or of the exercise given);
    // the input itself otherwise. Raises plat::EConvertError when characters
    // 3 to 5 are not a number.
    QString RETORNA_FONTE_STN_ANTERIOR(const QString &FONTE_STN) const;
    static QString RETORNA_FONTE_STN_ANTERIOR(const QString &FONTE_STN, int ano,
                                              bool existeBaseSeguinte);
    // No relationship check is made: always false.
    bool VERIFICA_RELACIONAMENTOS(const QString &ANO) const;
    // A revenue code of the earlier national classification in the later one.
    QString RETORNA_CODRE_ANTERIOR(const QString &CODRE) const;

    // The state fragments (exposed for the windows and the tests).
    static QString RETORNA_FILTRO_CODRE_UF(const QString &uf);
    static QString RETORNA_FUNDEB_INICIAL_UF(const QString &uf);
    static QString RETORNA_RENUNCIA_INICIAL_UF(const QString &uf);
    static QString RETORNA_OUTRAS_ORC_INICIAL_UF(const QString &uf);
    // The condition on the budgeted deductions (alias B) of each of those
    // three select items, for a statement that reads the deductions once
    // for every line.
    enum class DeducaoInicial { Outras, Renuncia, Fundeb };
    static QString RETORNA_CONDICAO_DEDUCAO_INICIAL_UF(DeducaoInicial tipo, const QString &uf);

private:
    void DataModuleCreate();
};

// The global instance made at start-up (null before and after).
extern TdmSIOPS *dmSIOPS;

// The earlier-to-later revenue-code correspondence, entry by entry in its
// order (key, value).
const std::vector<std::pair<QString, QString>> &TabelaCodreAnterior();
