#include "UdmGeraBimestral.h"

#include "Application.h"
#include "BaseDados.h"
#include "Exceptions.h"
#include "FormatSettings.h"
#include "Messages.h"
#include "SqlQuery.h"
#include "TrataErros.h"
#include "UdmSIOPS.h"
#include "UnitDMPCASP.h"
#include "funcoes.h"
#include "uAppException.h"

#include <QDate>
#include <QElapsedTimer>

std::function<std::unique_ptr<IRelatorioGeracao>()> TdmGeraBimestral::fabricaRelatorio;

namespace {

// Stands in for the window while none is given: progress goes nowhere.
class TelaVazia : public ITelaGeracao
{
public:
    bool imprimirRelatorios() const override { return false; }
    void defineTextoGerando(const QString &) override {}
    void mostraTextoGerando(bool) override {}
    void adicionaStatus(const QString &, int) override {}
    void concluiStatus(const QString &, int) override {}
    int posicao(Medidor) const override { return 0; }
    void definePosicao(Medidor, int) override {}
    void defineMaximo(Medidor, int) override {}
    void mostraAguarde() override {}
    void fechaAguarde() override {}
};

QString mensagemDe(const std::exception &e)
{
    if (auto *p = dynamic_cast<const plat::Exception *>(&e))
        return p->message();
    return QString::fromUtf8(e.what());
}

// "dd.mm.yyyy" read as a date in the program's short date format, as the
// reports receive the period.
QDate leData(const QString &texto)
{
    QString s = texto;
    s.replace(QLatin1Char('.'), QLatin1Char('/'));
    const QDate d = QDate::fromString(s, plat::formatSettings().shortDateFormat);
    if (!d.isValid())
        throw plat::EConvertError(QStringLiteral("'%1' is not a valid date").arg(s));
    return d;
}

} // namespace

TdmGeraBimestral::TdmGeraBimestral()
    : m_telaVazia(std::make_unique<TelaVazia>())
{
    // DataModuleCreate: the engine's own context refreshes the program-wide
    // exercise values; then the report module; then the next exercise's
    // database is probed again.
    FDmSIOPS = std::make_unique<TdmSIOPS>();
    if (fabricaRelatorio)
        FDmRelatorio = fabricaRelatorio();
    EXISTE_BASE_SEGUINTE = TestaBaseSeguinte(ANO_EXERCICIO);
}

TdmGeraBimestral::~TdmGeraBimestral()
{
    FDmRelatorio.reset();
    FDmSIOPS.reset();
}

ITelaGeracao &TdmGeraBimestral::t()
{
    return tela ? *tela : *m_telaVazia;
}

bool TdmGeraBimestral::sextoBimestre() const
{
    return BIMESTRE_REF.startsWith(QLatin1Char('6'));
}

void TdmGeraBimestral::CALCULA_ARQUIVO()
{
    bool aguardando = false;
    try {
        t().mostraAguarde();
        aguardando = true;
        ATUALIZA_GAUGE(ITelaGeracao::Medidor::Todos, 0, -99, false);
        ATUALIZA_GAUGE(ITelaGeracao::Medidor::Parte, 0, -99, false);
        ATUALIZA_GAUGE(ITelaGeracao::Medidor::Todos, -99, 3, false);
        m_tempos = {};
        CARREGA_PARAMETROS();
        const auto parte = [this, &aguardando] {
            QElapsedTimer relogio;
            relogio.start();
            PREPARA_DADOS();
            m_tempos.cargaMs = relogio.restart();
            aguardando = false;
            t().fechaAguarde();
            GERA_ARQUIVOS();
            m_tempos.arquivosMs = relogio.elapsed();
        };
        if (executor)
            executor(parte);
        else
            parte();
        MensagemOK(QStringLiteral("Arquivos Gerados Com Sucesso!"), plat::MsgDlgType::Information);
        if (t().imprimirRelatorios())
            imprimeRelatorios();
    } catch (const std::exception &e) {
        if (aguardando)
            t().fechaAguarde();
        if (ConexaoPerdida(e)) {
            // The engine's text alone ("connection shutdown") would not tell
            // the user what happened; the program connects again for the next run.
            TrataErro(QStringLiteral("A conexão com o banco de dados foi perdida durante a "
                                     "geração dos arquivos.\r") +
                      mensagemDe(e));
            ReconectaBanco();
            return;
        }
        TrataErro(mensagemDe(e));
    }
}

plat::SqlConnection &TdmGeraBimestral::con() const
{
    return conexao ? *conexao : dm->Conexao;
}

plat::SqlConnection &TdmGeraBimestral::conSeg() const
{
    return conexaoSeg ? *conexaoSeg : dm->ConexaoSeg;
}

void TdmGeraBimestral::imprimeRelatorios()
{
    if (!FDmRelatorio)
        return;
    PedidoRelatorio p;
    p.relatorio = QStringLiteral("Receita");
    p.BIMESTRE = BIMESTRE_REF.left(1);
    p.dataIni = leData(DATA_INICIAL);
    p.dataFim = leData(DATA_FINAL);
    p.DTF_R = DATA_FINAL;
    p.ANO = QString::number(ANO_EXERCICIO);
    FDmRelatorio->IMPRIMIR(p);
    p.relatorio = QStringLiteral("Despesa");
    FDmRelatorio->IMPRIMIR(p);
}

void TdmGeraBimestral::CARREGA_PARAMETROS()
{
    plat::SqlQuery q(&dm->Conexao);
    q.setSql(QStringLiteral("SELECT SIOPS_FONTE FROM CADCLI"));
    q.open();
    PARAMETRO_FONTE = QStringLiteral("_");
    if (EhSAEPC() && q.fieldByName(QStringLiteral("SIOPS_FONTE"))->asString() == QLatin1String("S"))
        PARAMETRO_FONTE = QStringLiteral("1");
    if (ANO_EXERCICIO >= 2020) {
        q.close();
        q.setSql(QStringLiteral("select codigo_empresa from paramsiops"));
        q.open();
        const plat::Field *empresa = q.fieldByName(QStringLiteral("codigo_empresa"));
        if (EhAUDESP())
            FILTRO_FUNDO = QStringLiteral("AND Z.VINGRUPO LIKE '3%' ");
        else if (!q.isEmpty() && !empresa->isNull())
            FILTRO_FUNDO =
                QStringLiteral("AND Y.EMPRESA = ") + QString::number(empresa->asInteger());
        else
            FILTRO_FUNDO.clear();
    }
}

void TdmGeraBimestral::ATUALIZA_ESTATUS(const QString &ARQ, const QString &CONDICAO)
{
    if (CONDICAO == QLatin1String("2")) {
        t().adicionaStatus(ARQ, 2);
        ALTERA_COMPONENTE(QStringLiteral("TEXTO"), ARQ);
    } else {
        t().concluiStatus(QDate::currentDate().toString(plat::formatSettings().shortDateFormat),
                          CONDICAO.toInt());
    }
    plat::Application::processMessages();
}

void TdmGeraBimestral::ALTERA_COMPONENTE(const QString &PROPRIEDADE, const plat::Variant &valor)
{
    if (PROPRIEDADE == QLatin1String("TEXTO"))
        t().defineTextoGerando(valor.toString());
    else if (PROPRIEDADE == QLatin1String("MOSTRAR"))
        t().mostraTextoGerando(valor.toBool());
}

void TdmGeraBimestral::ATUALIZA_GAUGE(ITelaGeracao::Medidor g, int posicao, int maximo, bool passo)
{
    if (passo) {
        t().definePosicao(g, t().posicao(g) + 1);
        return;
    }
    if (posicao != -99)
        t().definePosicao(g, posicao);
    if (maximo != -99)
        t().defineMaximo(g, maximo);
}

void TdmGeraBimestral::PREPARA_DADOS()
{
    CRIA_ESTRUTURAS();
    CARREGA_DADOS();
    ATUALIZA_GAUGE(ITelaGeracao::Medidor::Todos, -99, -99, true);
}

void TdmGeraBimestral::CRIA_ESTRUTURAS()
{
    CRIA_ESTRUTURA_RECEITA();
    CRIA_ESTRUTURA_DESPESA();
    CRIA_ESTRUTURA_RAP_CANCELADOS();
    CRIA_ESTRUTURA_RAP_NAO_CUMPRIDO();
    CRIA_ESTRUTURA_DISP_CAIXA();
    CRIA_ESTRUTURA_FONTE_CONSORCIO();
    CRIA_ESTRUTURA_RAP_INSCRITOS();
    CRIA_ESTRUTURA_RAP_PAGOS();
    CRIA_ESTRUTURA_RAP_CANCEL_PRES();
}

void TdmGeraBimestral::CARREGA_DADOS()
{
    CARREGA_RECEITA();
    CARREGA_DESPESA();
    CARREGA_RAP_CANCELADOS();
    CARREGA_RAP_NAO_CUMPRIDO();
    CARREGA_DISP_CAIXA();
    CARREGA_FONTE_CONSORCIO();
    CARREGA_RAP_INSCRITOS();
    CARREGA_RAP_PAGOS();
    CARREGA_RAP_CANCEL_PRES();
}

std::vector<TdmGeraBimestral::GrupoDespesa> TdmGeraBimestral::gruposDespesa() const
{
    const QString p = P();
    const bool novo = ANO_EXERCICIO > 2021;
    auto like = [&](const QString &fim) {
        return QStringLiteral("(FONTE_RECURSO_STN LIKE '") + p + fim;
    };
    const QString prev = QStringLiteral("Previsão e Execução das Despesas Orçamentárias_");
    std::vector<GrupoDespesa> g;
    g.push_back({3, prev + QStringLiteral("Fonte - Recursos Ordinários_Subfunção "),
                 novo ? QStringLiteral("((FONTE_RECURSO_STN LIKE '") + p +
                            QStringLiteral(".501%' or ((FONTE_RECURSO_STN LIKE '") + p +
                            QStringLiteral(".755%') and (COMPFR_STN = 0)))) ")
                      : QStringLiteral("(FONTE_RECURSO_STN LIKE '") + p +
                            QStringLiteral(".001%') AND (TIPO_MSC = 'N') ")});
    g.push_back({4, prev + QStringLiteral("Fonte - Impostos_Subfunção - "),
                 novo ? QStringLiteral("((FONTE_RECURSO_STN LIKE '") + p +
                            QStringLiteral(".500%' OR FONTE_RECURSO_STN LIKE '") + p +
                            QStringLiteral(".502%' OR ((FONTE_RECURSO_STN LIKE '") + p +
                            QStringLiteral(".761%') AND (COMPFR_STN = 1002)))) ")
                      : QStringLiteral("((FONTE_RECURSO_STN LIKE '") + p +
                            QStringLiteral(".211%') OR (FONTE_RECURSO_STN LIKE '") + p +
                            QStringLiteral(".001%' AND TIPO_MSC = 'SD')) ")});
    g.push_back({86, prev + QStringLiteral("Total_I_Fonte - SUS Federal_Subfunção - "),
                 like(novo ? QStringLiteral(".600%')") : QStringLiteral(".214.0000')"))});
    g.push_back({87, prev + QStringLiteral("Total_II_Fonte - SUS Federal_Subfunção - "),
                 like(novo ? QStringLiteral(".602%')") : QStringLiteral(".214.2100')"))});
    g.push_back({88, prev + QStringLiteral("Total_III_Fonte - SUS Federal_Subfunção - "),
                 like(novo ? QStringLiteral(".601%')") : QStringLiteral(".215.0000')"))});
    g.push_back({89, prev + QStringLiteral("Total_IV_Fonte - SUS Federal_Subfunção - "),
                 like(novo ? QStringLiteral(".603%')") : QStringLiteral(".215.2100')"))});
    if (sextoBimestre()) {
        g.push_back({94, prev + QStringLiteral("Total_V_Fonte - SUS Federal_Subfunção - "),
                     like(QStringLiteral(".604%')"))});
        g.push_back({95, prev + QStringLiteral("Total_VI_Fonte - SUS Federal_Subfunção - "),
                     like(QStringLiteral(".605%')"))});
    }
    g.push_back({6, prev + QStringLiteral("Fonte - SUS Estadual_Subfunção - "),
                 like(novo ? QStringLiteral(".621%')") : QStringLiteral(".213%')"))});
    g.push_back({7, prev + QStringLiteral("Fonte - Convênios_Subfunção - "),
                 novo ? QStringLiteral("(FONTE_RECURSO_STN LIKE '") + p +
                            QStringLiteral(".631%' OR FONTE_RECURSO_STN LIKE '") + p +
                            QStringLiteral(".632%' OR FONTE_RECURSO_STN LIKE '") + p +
                            QStringLiteral(".633%' OR FONTE_RECURSO_STN LIKE '") + p +
                            QStringLiteral(".636%')")
                      : like(QStringLiteral(".220%')"))});
    g.push_back({8, prev + QStringLiteral("Fonte - Op Créditos_Subfunção - "),
                 like(novo ? QStringLiteral(".634%')") : QStringLiteral(".230%')"))});
    g.push_back({9, prev + QStringLiteral("Fonte - Royalties_Subfunção - "),
                 like(novo ? QStringLiteral(".635%')") : QStringLiteral(".240%')"))});
    g.push_back({10, prev + QStringLiteral("Fonte - Outras Fontes_Subfunção - "),
                 novo ? QStringLiteral("(FONTE_RECURSO_STN LIKE '") + p +
                            QStringLiteral(".622%' or FONTE_RECURSO_STN LIKE '") + p +
                            QStringLiteral(".659%' or FONTE_RECURSO_STN LIKE '") + p +
                            QStringLiteral(".706%' or FONTE_RECURSO_STN LIKE '") + p +
                            QStringLiteral(".710%' or FONTE_RECURSO_STN LIKE '") + p +
                            QStringLiteral(".749%' or FONTE_RECURSO_STN LIKE '") + p +
                            QStringLiteral(".754%') ")
                      : like(QStringLiteral(".290%')"))});
    g.push_back({90, prev + QStringLiteral("Fonte_Inciso_I - LC 173_Subfunção - "),
                 QStringLiteral("(FONTE_RECURSO_STN LIKE '") + p + QStringLiteral(".707%') ")});
    return g;
}

void TdmGeraBimestral::GERA_ARQUIVOS()
{
    using M = ITelaGeracao::Medidor;

    const QString tituloReceita = QStringLiteral("Previsão e Execução das Receitas Orçamentárias ");
    ATUALIZA_ESTATUS(tituloReceita, QStringLiteral("2"));
    ATUALIZA_GAUGE(M::Parte, 0, 1, false);
    GERA_ARQUIVO_RECEITA();
    ATUALIZA_GAUGE(M::Parte, -99, -99, true);
    ATUALIZA_GAUGE(M::Todos, -99, -99, true);
    ATUALIZA_ESTATUS(tituloReceita, QStringLiteral("1"));

    TIPO = 3;
    if (QString::number(ANO_EXERCICIO) == QLatin1String("0")) {
        if (!dm->qrCliente.active())
            dm->qrCliente.open();
        dm->qrCliente.first();
        ANO_EXERCICIO = dm->qrCliente.fieldByName(QStringLiteral("mexer"))->asInteger();
    }
    ATUALIZA_GAUGE(M::Parte, 0, 8, false);
    for (const GrupoDespesa &g : gruposDespesa()) {
        TIPO = g.tipo;
        GERA_DESPESA_SUBFUNCOES(g.filtro, g.titulo);
        ATUALIZA_GAUGE(M::Parte, -99, -99, true);
    }

    struct Tabela
    {
        const char16_t *status;
        void (TdmGeraBimestral::*gera)();
    };
    static const Tabela tabelas[] = {
        {u"Despesa Custeada Restos a Pagar Cancelados ",
         &TdmGeraBimestral::GERA_ARQUIVO_RAP_CANCELADOS},
        {u"Despesa Custeada Limite Não Cumprido", &TdmGeraBimestral::GERA_ARQUIVO_RAP_NAO_CUMPRIDO},
        {u"Disponibilidade de Caixa ", &TdmGeraBimestral::GERA_ARQUIVO_DISP_CAIXA},
        {u"Despesa por fonte - Executadas em consórcio",
         &TdmGeraBimestral::GERA_ARQUIVO_FONTE_CONSORCIO},
        {u"Restos a Pagar Inscritos no Ano e em Exercicios Anteriores - por Exercício de Inscrição",
         &TdmGeraBimestral::GERA_ARQUIVO_RAP_INSCRITOS},
        {u"Restos a Pagar Pagos Até o Bimestre - por Exercício de Inscrição",
         &TdmGeraBimestral::GERA_ARQUIVO_RAP_PAGOS},
        {u"Restos a Pagar Cancelados/Preescritos Até o Bimestre - por Exercício de Inscrição",
         &TdmGeraBimestral::GERA_ARQUIVO_RAP_CANCEL_PRES},
    };
    for (const Tabela &tb : tabelas) {
        const QString status = QString::fromUtf16(tb.status);
        ATUALIZA_ESTATUS(status, QStringLiteral("2"));
        ATUALIZA_GAUGE(M::Parte, 0, 1, false);
        (this->*tb.gera)();
        ATUALIZA_GAUGE(M::Parte, -99, -99, true);
        ATUALIZA_GAUGE(M::Todos, -99, -99, true);
        ATUALIZA_ESTATUS(status, QStringLiteral("1"));
    }
}
