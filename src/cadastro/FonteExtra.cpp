/*
 * Decides whether a funding source group and an application code may stand on an extra-budget or a
 * budget record, and words the refusal. Existe_Fonte_Extra gates the rules by state and year, and
 * Obriga_fonte_extra_tce adds a configuration switch on top of it. Retorna_Fonte_Extra gives the
 * expected code, which Fonte_Extra_Valida compares with the one on the record. The two Valida
 * methods mirror each other: one demands the extra codes once the switch is on, the other refuses
 * them wherever they exist, switch or not.
 */
#include "Verificacoes_Cadastro.h"

#include <span>

// The extra-budget funding source: from 2021 the state court of SP sets one
// source group and one application code apart for extra-budget resources.
namespace {

struct ValorExtra
{
    // Upper case, because the lookup upper-cases the requested type and not this side.
    const char *tipo;
    const char *valor;
};

// The last entry is the two before it joined, "190" + "000", so a change to either must be made
// there too.
const ValorExtra kValoresExtra[] = {
    {"FONGRUPO", "19"},
    {"VINGRUPO", "190"},
    {"VINCODIGO", "000"},
    {"VINGRUPOVINCODIGO", "190000"},
};

// Messages by validation kind: a form, a receipt, a payment.
struct Mensagens
{
    // Upper case for the same reason as in ValorExtra: mensagensDe folds only the kind it is
    // given.
    const char *tipo;
    // The texts hold accented letters and are read back with fromUtf8, while the kinds are plain
    // ASCII and compare as Latin-1.
    const char *grupo;
    const char *codigo;
};

const Mensagens kExtra[] = {
    {"FICHA",
     "Conforme parametrizado, nas fichas extras deve ser informado o Grupo da Fonte de "
     "Recurso Extra!",
     "Conforme parametrizado, nas fichas extras deve ser informado o Código de Aplicação Extra!"},
    {"RECEITA",
     "Conforme parametrizado, lançamento de receita extra deve ser realizado em conta bancária "
     "com o Grupo da Fonte de Recurso Extra!",
     "Conforme parametrizado, lançamento de receita extra deve ser realizado em conta bancária "
     "com o Código de Aplicação Extra!"},
    {"PAGAMENTO",
     "Conforme parametrizado, pagamento de empenho extra deve ser realizado em conta bancária "
     "com o Grupo da Fonte de Recurso Extra!",
     "Conforme parametrizado, pagamento de empenho extra deve ser realizado em conta bancária "
     "com o Código de Aplicação Extra!"},
};

const Mensagens kOrcamentario[] = {
    {"FICHA", "Não é permitido cadastrar ficha orçamentária com Grupo da Fonte de Recurso Extra! ",
     "Não é permitido cadastrar ficha orçamentária com Grupo do Código de Aplicação Extra! "},
    {"RECEITA",
     "Não é permitido lançar receita orçamentária em conta bancária com Grupo da Fonte de "
     "Recurso Extra! ",
     "Não é permitido lançar receita orçamentária em conta bancária com Grupo do Código de "
     "Aplicação Extra! "},
    {"PAGAMENTO",
     "Não é permitido realizar pagamento de empenho orçamentário ou restos em conta bancária "
     "com Grupo da Fonte de Recurso Extra! ",
     "Não é permitido realizar pagamento de empenho orçamentário ou restos em conta bancária "
     "com Grupo do Código de Aplicação Extra! "},
};

// The message of a kind, or nothing for a kind not listed.
const Mensagens *mensagensDe(std::span<const Mensagens> tabela, const QString &tipo)
{
    const QString t = tipo.toUpper();
    for (const Mensagens &m : tabela)
        if (t == QLatin1String(m.tipo))
            return &m;
    // Callers must test for null: a kind without messages still fails validation, but with an
    // empty text.
    return nullptr;
}

} // namespace

bool TVerificacoesCadastro::Existe_Fonte_Extra()
{
    return UF == QLatin1String("SP") && exercicioNumero() >= 2021;
}

// An empty answer is not kept, so the configuration is read again on the next call until it yields
// something.
QString TVerificacoesCadastro::RetornaParametroControleExtra(const QString &modulo,
                                                             const QString &parametro)
{
    // Once read non-empty, the value answers for the object's life.
    if (_PARAMETRO_CONTROLE_EXTRA.isEmpty())
        _PARAMETRO_CONTROLE_EXTRA = RetornaParametroConfig(modulo, parametro);
    return _PARAMETRO_CONTROLE_EXTRA;
}

bool TVerificacoesCadastro::Obriga_fonte_extra_tce()
{
    // The year and state test comes first, so the configuration is not read at all where the extra
    // source does not exist. A value other than a capital "S", the empty one included, leaves the
    // control off.
    return Existe_Fonte_Extra() &&
           RetornaParametroControleExtra(QStringLiteral("CONTAS"),
                                         QStringLiteral("CONTROLE_EXTRA")) == QLatin1String("S");
}

QString TVerificacoesCadastro::Retorna_Fonte_Extra(const QString &AtpFonte)
{
    // Empty means there is no code to expect, either because the rule does not apply or because
    // the type is not listed. Callers that compare against the result must allow for that.
    if (!Existe_Fonte_Extra())
        return {};
    const QString tipo = AtpFonte.toUpper();
    for (const ValorExtra &v : kValoresExtra)
        if (tipo == QLatin1String(v.tipo))
            return QString::fromLatin1(v.valor);
    return {};
}

// While the control is off, whatever value comes in passes. With it on the match is exact, without
// trimming: for FONGRUPO "19" passes and "19 " does not. For an unlisted type the expected code is
// empty, so only an empty value passes.
bool TVerificacoesCadastro::Fonte_Extra_Valida(const QString &AtpFonte, const QString &AFonte)
{
    return !Obriga_fonte_extra_tce() || AFonte == Retorna_Fonte_Extra(AtpFonte);
}

bool TVerificacoesCadastro::Valida_Fonte_Extra(const QString &, const QString &FONGRUPO,
                                               const QString &, const QString &,
                                               const QString &VINGRUPO, const QString &VINCODIGO,
                                               const QString &TipoValidacao, QString &MsgErro)
{
    // Cleared before the first return, so a message left by an earlier check does not survive a
    // successful one.
    MsgErro.clear();
    if (!Obriga_fonte_extra_tce())
        return true;
    const Mensagens *m = mensagensDe(kExtra, TipoValidacao);
    // The source group goes first and a mismatch ends the check, so the message carries one
    // problem at a time.
    if (!Fonte_Extra_Valida(QStringLiteral("FONGRUPO"), FONGRUPO)) {
        if (m)
            MsgErro = QStringLiteral("%1\rF.R.Grupo Extra: %2")
                          .arg(QString::fromUtf8(m->grupo),
                               Retorna_Fonte_Extra(QStringLiteral("FONGRUPO")));
        return false;
    }
    // Group and code are compared as one string: "190" and "000" give "190000", the listed value.
    if (!Fonte_Extra_Valida(QStringLiteral("VINGRUPOVINCODIGO"), VINGRUPO + VINCODIGO)) {
        if (m)
            MsgErro = QStringLiteral("%1\rC.A.Grupo Extra: %2 e C.A.Código Extra: %3")
                          .arg(QString::fromUtf8(m->codigo),
                               Retorna_Fonte_Extra(QStringLiteral("VINGRUPO")),
                               Retorna_Fonte_Extra(QStringLiteral("VINCODIGO")));
        return false;
    }
    return true;
}

bool TVerificacoesCadastro::Valida_Fonte_Orcam(const QString &, const QString &FONGRUPO,
                                               const QString &, const QString &,
                                               const QString &VINGRUPO, const QString &,
                                               const QString &TipoValidacao, QString &MsgErro)
{
    MsgErro.clear();
    // No module parameter here: whenever the extra source exists, budget
    // records must not carry it.
    const QString grupo = Retorna_Fonte_Extra(QStringLiteral("FONGRUPO")).trimmed();
    // Empty where the extra source does not exist, which the tests below rely on.
    const QString vingrupo = Retorna_Fonte_Extra(QStringLiteral("VINGRUPO")).trimmed();
    const Mensagens *m = mensagensDe(kOrcamentario, TipoValidacao);
    // Without the emptiness guard, a record with no group would equal the empty expected code and
    // be refused in a state or year that has no extra source.
    if (!grupo.isEmpty() && FONGRUPO == grupo) {
        if (m)
            MsgErro =
                QStringLiteral("%1\rF.R.Grupo Extra: %2").arg(QString::fromUtf8(m->grupo), grupo);
        return false;
    }
    // The group alone decides here: "190" is refused whatever code goes with it, unlike the extra
    // check, which compares both.
    if (!vingrupo.isEmpty() && VINGRUPO == vingrupo) {
        if (m)
            MsgErro = QStringLiteral("%1\rC.A.Grupo Extra: %2")
                          .arg(QString::fromUtf8(m->codigo), vingrupo);
        return false;
    }
    return true;
}
