/*
 * Decides by read-only probes, run in stages over one shared query. In the first four stages a
 * single True ends the test, so their order affects cost rather than the answer. The fifth stage
 * works differently: each probe that applies replaces the answer so far, unless an earlier one
 * closed its state or the test. PR has its own branch at the end, because its answer combines
 * several statements. State and exercise are checked before a probe's statement is run.
 */
#include "Verificacoes_Cadastro.h"

#include <functional>
#include <span>

// Whether the entity's copy of the state court's chart (CONPLA_TCE) must be
// brought up to date: the chart is empty, or marker accounts of the state
// and exercise show that it predates the current rules. Each probe is a
// statement, the states and exercises it applies to, and what it must find
// (or not) to answer True.
namespace {

// Together with kEmDiante this means "not bound to exercises", and vale then leaves the exercise
// unread. A range that uses just one of the two still reads it.
constexpr int kSempre = 0;      // "up to" ranges start here
// Also works as a plain upper limit: a probe from 2017 to kEmDiante applies to 2017 and to 2025
// alike.
constexpr int kEmDiante = 9999; // "and later" ranges end here

// The two blank cases differ on an empty result: PrimeiroBranco answers False there, NadaOuBranco
// True.
enum class Quando {
    Achou,          // the statement returns a row
    NaoAchou,       // it returns none
    PrimeiroBranco, // it returns a row whose first column is blank
    NadaOuBranco,   // it returns none, or a first row whose first column is blank
};

// Obeyed in stage 5 alone. The earlier stages stop at their first True whatever the probe says
// here, and a False answer closes nothing.
enum class Depois {
    Segue,         // the next probes still run
    EncerraEstado, // a True answer skips the state's further probes
    EncerraTeste,  // a True answer ends the test
};

// A new rule is normally a new row. In stages 1 to 4 it can add a reason to update but cannot
// cancel another one; in stage 5 its position matters, since a later row overrides an earlier one
// for the same state and exercise.
struct Sonda
{
    // Split at single blanks and compared as whole codes, so "SP RJ AP RN" serves four states with
    // one row.
    const char *ufs; // states, blank-separated; empty: every state
    int de, ate;     // exercises, both included
    Quando quando;
    const char *sql;
    Depois depois = Depois::Segue;
};

// Stage 1, every entity.
const Sonda kGeral[] = {
    {"", kSempre, kEmDiante, Quando::NaoAchou, "SELECT FIRST 1 BALCO FROM CONPLA_TCE"},
    {"", kSempre, 2023, Quando::Achou,
     "SELECT FIRST 1 BALCO FROM CONPLA_TCE WHERE BALCO LIKE '23%' AND USUARIO IS NULL AND TIPO = "
     "'A' AND IDENTIFICADOR_SUP_FINAN IS NULL "},
};

// Stage 2, by state.
const Sonda kEstados[] = {
    {"GO", 2023, 2023, Quando::Achou,
     "SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '49992000%' AND TIPO = 'A' "},
    {"AL", 2022, 2022, Quando::Achou,
     "SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '23%' AND TIPO = 'A' AND "
     "COALESCE(IDENTIFICADOR_SUP_FINAN,'X') <> 'P' "},
    {"PA", 2022, 2022, Quando::Achou,
     "SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '21881010200%' AND TIPO = 'A' "},
    {"SP RJ AP RN", 2022, 2022, Quando::Achou,
     "SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '35245000%' AND TIPO = 'A' "},
    {"SP RJ AP RN", 2023, 2023, Quando::NaoAchou,
     "SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '113510801%' AND TIPO = 'A' AND "
     "IDENTIFICADOR_SUP_FINAN = 'F' "},
    {"TO", 2022, 2022, Quando::NaoAchou,
     "SELECT BALCO FROM CONPLA_TCE WHERE FILTRO_TCE IS NOT NULL  AND BALCO LIKE '7211%'  "},
    {"RO", 2021, 2021, Quando::Achou,
     "SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '113110199000000%' AND ESPECIFIC = '6' "},
    {"RO", 2020, 2020, Quando::Achou,
     "SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '2371101%' AND D_C ='D' AND TIPO='A' "},
    {"RO", 2019, 2019, Quando::NaoAchou,
     "SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '2371101%' AND D_C ='X' AND TIPO='A' "},
    {"RO", 2016, 2018, Quando::NaoAchou,
     "SELECT BALCO FROM CONPLA_TCE WHERE BALCO = '452230100000000' AND D_C = 'C'"},
};

// Stage 3, entities on the standard chart model.
const Sonda kPlanoPadrao[] = {
    {"", 2021, 2021, Quando::NaoAchou,
     "select balco from conpla_tce where balco like '4112199%' AND D_C = 'C' "},
    {"", 2020, 2020, Quando::NaoAchou,
     "select balco from conpla_tce where balco like '114111603%' and IDENTIFICADOR_SUP_FINAN = "
     "'F' "},
    {"", 2019, 2019, Quando::NaoAchou,
     "select balco from conpla_tce where balco like '812311101%' AND DETALHA_ABERTURA = 'S' "},
    {"", 2019, 2019, Quando::NaoAchou,
     "select balco from conpla_tce where balco like '1237501%' AND TIPO = 'A' "},
    {"", 2018, 2018, Quando::NaoAchou,
     "select balco from conpla_tce where balco like '812311010%' AND TIPO = 'A' AND DETALHA_14 = "
     "'S' "},
    {"", 2018, 2018, Quando::Achou,
     "select balco from conpla_tce where balco like '23%' and tipo = 'A' and "
     "identificador_sup_finan not in ('P','X') "},
    {"", 2017, 2017, Quando::NaoAchou,
     "SELECT balco FROM CONPLA_TCE WHERE BALCO like '431919700%' "},
    {"", 2017, 2017, Quando::NaoAchou,
     "SELECT balco FROM CONPLA_TCE WHERE BALCO like '211110500%' AND TIPO = 'S' "},
};

// Stage 4, state sections.
const Sonda kSecoes[] = {
    {"RR", 2017, 2018, Quando::NaoAchou,
     "SELECT BALCO FROM CONPLA_TCE WHERE BALCO like '821120100%' AND TIPO = 'A' "},
    {"RR", 2016, 2016, Quando::Achou,
     "SELECT FIRST 1 balco FROM CONPLA_TCE WHERE BALCO like '622130100%' and especific like "
     "'%(9) Emissão de empenho e   (7)%'"},
    {"RR", 2015, 2015, Quando::Achou,
     "SELECT FIRST 1 balco FROM CONPLA_TCE WHERE BALCO like '115611%'"},
    {"AM", 2015, 2015, Quando::NaoAchou, "SELECT balco FROM CONPLA_TCE WHERE BALCO = '622920101' "},
    {"AM", 2016, 2016, Quando::Achou, "SELECT balco FROM CONPLA_TCE WHERE BALCO = '638000000' "},
    {"MT", 2016, 2016, Quando::NaoAchou,
     "SELECT balco FROM CONPLA_TCE WHERE BALCO like '211110152%' "},
    {"MT", 2017, kEmDiante, Quando::NaoAchou,
     "SELECT balco FROM CONPLA_TCE WHERE BALCO like '21111010401%' "},
    {"MT", 2017, 2017, Quando::NaoAchou,
     "select first 1 balco, identificador_sup_finan from conpla_tce where tipo = 'A' and balco "
     "like '237%' order by identificador_sup_finan asc "},
    {"MT", 2020, 2020, Quando::NaoAchou,
     "select first 1 balco from conpla_tce where tipo = 'A' and balco like '73211%' and "
     "especific like '%(58)%' "},
    {"MG", 2019, 2019, Quando::Achou,
     "SELECT BALCO FROM CONPLA_TCE WHERE BALCO like '312110200%' "},
    {"MG", 2018, 2018, Quando::NaoAchou,
     "SELECT BALCO FROM CONPLA_TCE WHERE BALCO like '2189198%' "},
    {"MG", 2017, 2017, Quando::NaoAchou,
     "SELECT balco FROM CONPLA_TCE WHERE BALCO like '2112206%' AND TIPO = 'A' "},
    {"MS", 2020, 2021, Quando::NaoAchou,
     "SELECT balco FROM CONPLA_TCE WHERE BALCO like '113510801%' AND TIPO = 'A' "},
    {"MS", 2020, 2021, Quando::Achou, "SELECT balco FROM CONPLA_TCE WHERE (N2 IS NULL) "},
    {"TO", 2023, 2023, Quando::Achou,
     "SELECT balco FROM CONPLA_TCE WHERE BALCO like '72113040001000000%' AND TIPO = 'A' "},
    {"PI", 2015, 2015, Quando::NaoAchou,
     "SELECT balco FROM CONPLA_TCE WHERE BALCO like '5211%' and TIPO = 'A' AND ENCERRA=13"},
    {"PI", 2016, 2016, Quando::NaoAchou,
     "SELECT balco FROM CONPLA_TCE WHERE BALCO like '112110100' "},
    {"PI", 2016, 2016, Quando::NaoAchou,
     "SELECT A.BALCO FROM CONPLA_TCE A WHERE A.BALCO LIKE '7123109%' "},
    {"PI", 2019, 2019, Quando::NaoAchou,
     "SELECT BALCO FROM CONPLA_TCE WHERE BALCO like '113620101%' AND IDENTIFICADOR_SUP_FINAN = "
     "'X' "},
    {"PI", 2020, 2020, Quando::Achou,
     "SELECT FIRST 1 BALCO FROM CONPLA_TCE WHERE BALCO like '23%' AND TIPO = 'A' AND "
     "IDENTIFICADOR_SUP_FINAN IS NULL "},
    {"PE", kSempre, kEmDiante, Quando::PrimeiroBranco,
     "SELECT FIRST 1 IDENTIFICADOR_SUP_FINAN FROM CONPLA_TCE WHERE TIPO = 'A' AND BALCO LIKE '237' "
     "ORDER BY IDENTIFICADOR_SUP_FINAN ASCENDING"},
    {"PE", 2016, 2016, Quando::Achou,
     "SELECT balco FROM CONPLA_TCE WHERE BALCO like '1211503000%' and TIPO = 'A'"},
};

// Stage 5: each probe sets the answer of its state.
const Sonda kRespostas[] = {
    {"RS", kSempre, 2015, Quando::NaoAchou,
     "SELECT balco FROM CONPLA_TCE WHERE BALCO like '111111912000000' and tipo = 'S' "},
    {"RS", 2016, 2016, Quando::NaoAchou,
     "SELECT balco FROM CONPLA_TCE WHERE BALCO like '111110200000000' and tipo = 'S' "},
    {"RS", 2019, 2019, Quando::NaoAchou,
     "SELECT balco FROM CONPLA_TCE WHERE BALCO = '464010100000000' "},
    {"RS", 2020, 2020, Quando::NaoAchou,
     "SELECT balco FROM CONPLA_TCE WHERE BALCO = '832310101090000' "},
    {"RS", 2021, 2023, Quando::NaoAchou,
     "SELECT balco FROM CONPLA_TCE WHERE BALCO like '6211%' AND D_C = 'X' "},
    {"BA", kSempre, 2015, Quando::NaoAchou,
     "SELECT balco FROM CONPLA_TCE WHERE BALCO LIKE '451120200%' AND TIPO = 'S'"},
    {"BA", 2018, 2018, Quando::NaoAchou,
     "SELECT balco FROM CONPLA_TCE WHERE TITCO LIKE 'DDR- DISP. DEST. RECURSO UTILIZADA%' AND "
     "BALCO = '8211402000000' "},
    {"BA", 2016, 2017, Quando::NaoAchou,
     "SELECT balco FROM CONPLA_TCE WHERE BALCO = '6221100000000' AND TIPO = 'S'"},
    {"BA", 2019, 2022, Quando::NaoAchou,
     "SELECT balco FROM CONPLA_TCE WHERE BALCO = '6221100000000' AND TIPO = 'S'"},
    {"BA", 2023, kEmDiante, Quando::NaoAchou,
     "SELECT balco FROM CONPLA_TCE WHERE BALCO = '6221100000000' AND TIPO = 'A'"},
    {"PB", kSempre, kEmDiante, Quando::NadaOuBranco,
     "SELECT FIRST 1 GRUPO FROM CONPLA_TCE WHERE TIPO = 'A'", Depois::EncerraEstado},
    {"PB", kSempre, 2015, Quando::NaoAchou,
     "SELECT balco FROM CONPLA_TCE WHERE balco like '121210601' and especific like '(5)' "},
    {"PA", 2018, 2018, Quando::NaoAchou,
     "SELECT FIRST 1 BALCO FROM CONPLA_TCE WHERE TIPO = 'A' AND BALCO LIKE '8211201%'"},
    {"PA", 2019, 2019, Quando::Achou,
     "SELECT FIRST 1 BALCO FROM CONPLA_TCE WHERE TIPO = 'A' AND BALCO LIKE '218810101%'"},
    {"PA", 2020, 2020, Quando::Achou,
     "SELECT balco FROM CONPLA_TCE WHERE BALCO LIKE '237%' AND TIPO = 'A' AND "
     "COALESCE(IDENTIFICADOR_SUP_FINAN,'X') <> 'P'  ",
     Depois::EncerraTeste},
};

// The exercise is read only by a probe bound to exercises.
bool vale(const Sonda &s, const QString &uf, const std::function<int()> &ano)
{
    const QString ufs = QString::fromLatin1(s.ufs);
    // An empty list lets every state through; otherwise the state must be one of the listed codes.
    if (!ufs.isEmpty() && !ufs.split(QLatin1Char(' ')).contains(uf))
        return false;
    // Returns before ano() is called, so a probe valid for every exercise does not depend on the
    // exercise being readable.
    if (s.de == kSempre && s.ate == kEmDiante)
        return true;
    const int a = ano();
    return a >= s.de && a <= s.ate;
}

} // namespace

bool TVerificacoesCadastro::VERIFICA_SE_ATUALIZA_PLANO()
{
    // Wrapped in a function so that the exercise is read when a probe first needs it, not on
    // entry.
    const std::function<int()> ano = [this] { return exercicioNumero(); };
    // One query serves all the probes, so each run discards the previous result; whatever is
    // needed later must be copied out first.
    plat::SqlQuery q(Conexao.get(), QStringLiteral("QPlano"));
    // Runs a statement: whether it found a row, and its first column blank
    // (no row reads as blank).
    auto roda = [&q](const char *sql, bool *primeiroBranco = nullptr) {
        q.close();
        q.setSql(QString::fromUtf8(sql));
        q.open();
        // Being at the end right after opening means that the statement returned no row.
        const bool achou = !q.eof();
        // The order of the test matters: the column is read only when there is a row. A value made
        // of blanks counts as blank, as a null one does if it reads as empty text.
        if (primeiroBranco)
            *primeiroBranco = !achou || q.field(0)->asString().trimmed().isEmpty();
        return achou;
    };
    auto responde = [&](const Sonda &s) {
        bool branco = false;
        const bool achou = roda(s.sql, &branco);
        // NadaOuBranco leaves the switch and returns branco as it is, since roda already counts a
        // missing row as blank. PrimeiroBranco needs achou as well, to keep that case out.
        switch (s.quando) {
        case Quando::Achou:
            return achou;
        case Quando::NaoAchou:
            return !achou;
        case Quando::PrimeiroBranco:
            return achou && branco;
        case Quando::NadaOuBranco:
            break;
        }
        return branco;
    };
    // Stops at the first True. Probes for another state or exercise are skipped without touching
    // the database, and a list where none applies answers False.
    auto algumaVerdadeira = [&](std::span<const Sonda> sondas) {
        for (const Sonda &s : sondas)
            if (vale(s, UF, ano) && responde(s))
                return true;
        return false;
    };

    // The general probes come first because one of them answers True for an empty chart. The later
    // stages therefore run on a chart with at least one row, where a marker account not found says
    // something about its age.
    if (algumaVerdadeira(kGeral) || algumaVerdadeira(kEstados))
        return true;
    // Entities that do not use the standard model skip this stage, whatever their state.
    if (VUtilizaPlanoPadrao && algumaVerdadeira(kPlanoPadrao))
        return true;
    if (algumaVerdadeira(kSecoes))
        return true;

    // Stays False for a state without a probe in stage 5, such as SP: by then no earlier stage has
    // found a reason to update.
    bool resposta = false;
    QString encerrado;
    for (const Sonda &s : kRespostas) {
        // The closed state is compared with the row's whole state text, which works because each
        // row of this stage names a single state.
        if (!vale(s, UF, ano) || encerrado == QLatin1String(s.ufs))
            continue;
        // Assigned, not combined with the earlier answer. For PB in 2015, a filled GRUPO gives
        // False and the second probe then decides; a blank one gives True and closes PB, so the
        // second is skipped. The exercise ranges of RS, BA and PA do not overlap, so at most one
        // probe runs for each.
        resposta = responde(s);
        if (resposta && s.depois == Depois::EncerraTeste)
            return true;
        if (resposta && s.depois == Depois::EncerraEstado)
            encerrado = QLatin1String(s.ufs);
    }

    // PR has no row in stage 5, so resposta is left aside and every path below returns an answer
    // of its own.
    if (UF == QLatin1String("PR")) {
        const int exercicio = ano();
        // From 2016 finding the account means True, the reverse of the 85315 and 23581 tests used
        // for earlier exercises.
        if (exercicio >= 2016)
            return roda("SELECT balco FROM CONPLA_TCE WHERE TIPO = 'S' AND BALCO LIKE '33231%' "
                        "ORDER BY BALCO ASCENDING");
        // Kept in a variable because the next roda reuses the query. It becomes the answer for
        // exercises before 2015 when the count below finds nothing.
        const bool sem85315 = !roda(
            "SELECT balco FROM CONPLA_TCE WHERE BALCO LIKE '85315%' ORDER BY BALCO ASCENDING");
        // A COUNT returns one row even when it counts zero, so the result of roda says nothing
        // here and the number is read from EXISTE while the query is still open.
        roda("SELECT COUNT(A.BALCO) AS EXISTE FROM CONPLA_TCE A WHERE A.tipo = 'A'  AND "
             "COALESCE(A.especific, '') = ''  AND A.BALCO IN "
             "('2188101010101000000','1111102000000000000') ");
        // One of the two accounts without a text in especific is enough, in 2015 and before alike.
        if (q.fieldByName(QStringLiteral("EXISTE"))->asInteger() >= 1)
            return true;
        // In 2015 the missing 23581 account decides, and the 85315 result is not consulted.
        if (exercicio == 2015)
            return !roda("SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '23581%' ");
        return sem85315;
    }
    return resposta;
}
