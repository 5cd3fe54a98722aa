/*
 * Searches the FONTE_STN table by code and description and keeps the result in the read-only
 * dataset CDSFonteSTN. Localiza drives a search: it turns the two texts into SQL conditions, adds
 * the entity's restriction, binds the values and reopens the dataset. A second, local filter then
 * works on the fetched rows and can test VALIDO, which is calculated through the rules object of
 * the global dm.
 */
#include "UdmFonteSTN.h"

#include "BaseDados.h"
#include "Exceptions.h"
#include "Params.h"
#include "Verificacoes_Cadastro.h"
#include "classe.cadcli.h"
#include "funcoes.h"
#include "uIPCASP.h"

#include <QStringList>

TdmFonteSTN::TdmFonteSTN()
{
    CDSFonteSTN.setConnection(dm ? &dm->Conexao : nullptr);
    CDSFonteSTN.setReadOnly(true);
    const struct
    {
        const char *nome;
        plat::FieldType tipo;
        int tamanho;
        bool calculado;
    } campos[] = {{"FONTE_STN", plat::FieldType::String, 10, false},
                  {"NOME", plat::FieldType::String, 200, false},
                  {"FUNCAO", plat::FieldType::Memo, 0, false},
                  {"VALIDO", plat::FieldType::Boolean, 0, true}};
    for (const auto &c : campos) {
        plat::FieldDef d;
        d.name = QString::fromLatin1(c.nome);
        d.type = c.tipo;
        d.size = c.tamanho;
        d.calculated = c.calculado;
        d.required = d.name == QLatin1String("FONTE_STN");
        CDSFonteSTN.addPersistentField(d);
    }
    // VALIDO has no column behind it; this handler fills it, and it captures this, which is why
    // the destructor detaches it.
    CDSFonteSTN.onCalcFields = [this](plat::DataSet &) { CDSFonteSTNCalcFields(); };
}

TdmFonteSTN::~TdmFonteSTN()
{
    // Detached before the close, so that closing cannot call back into an object being destroyed.
    CDSFonteSTN.onCalcFields = nullptr;
    CDSFonteSTN.close();
}

int TdmFonteSTN::Exercicio()
{
    // Gives 0 when there is no dm or Cadcli, and also when the text is not a whole number.
    return dm && dm->Cadcli ? dm->Cadcli->Exercicio().trimmed().toInt() : 0;
}

QString TdmFonteSTN::MascaraFonte()
{
    if (!dm || !dm->PCASP_OBJ)
        throw plat::Exception(QStringLiteral("O motor do PCASP não está disponível."));
    return dm->PCASP_OBJ->MascaraFonte();
}

void TdmFonteSTN::CDSFonteSTNCalcFields()
{
    const QString fonte = CDSFonteSTN.fieldByName(QStringLiteral("FONTE_STN"))->asString();
    CDSFonteSTN.fieldByName(QStringLiteral("VALIDO"))
        ->setAsBoolean(dm->clVerificacoesCadastro().VALIDA_FONTESTN(fonte));
}

QString TdmFonteSTN::CondicoesPesquisa(const QString &codigo, const QString &descricao,
                                       plat::LikeFilter &filtro)
{
    QStringList condicoes;
    // Untyped places of the mask are blanks and match any character; a box
    // with nothing typed shows only the mask's points.
    const QString aparado = codigo.trimmed();
    // A code box holding only points and blanks, such as " .   . ", adds no condition instead of a
    // pattern that restricts by punctuation.
    bool digitado = false;
    for (QChar c : aparado)
        digitado = digitado || (c != QLatin1Char('.') && c != QLatin1Char(' '));
    // The untrimmed codigo goes into the pattern, so blanks before the first typed character keep
    // their places. The final "%" lets a partly typed code find the codes that continue it.
    if (digitado)
        condicoes << filtro.like(
            QStringLiteral("FONTE_STN"),
            TrocaEspacoSublinhado(plat::LikeFilter::literal(codigo)).trimmed() + QLatin1Char('%'));

    if (!descricao.trimmed().isEmpty()) {
        QString c =
            QLatin1Char('(') + MontaFiltroLike(QStringLiteral("NOME"), descricao, filtro) +
            QStringLiteral(" OR ") +
            filtro.like(QStringLiteral("UPPER(NOME)"),
                        QLatin1Char('%') + plat::LikeFilter::literal(descricao) + QLatin1Char('%'));
        // The extra-budget sources by their code, whatever their names say.
        if (descricao.toUpper().contains(QLatin1String("EXTRA")))
            c += QStringLiteral(" OR FONTE_STN LIKE '_.86%'");
        // The parenthesis closes after the optional alternative, so that the AND with the code
        // condition applies to the whole OR group and not just to its first term.
        condicoes << c + QLatin1Char(')');
    }
    return condicoes.join(QStringLiteral(" AND "));
}

QString TdmFonteSTN::ProblemaDescricao(const QString &descricao)
{
    // The box holds no more than the engine takes, but upper case may make
    // a text longer (the ligature "ﬃ" is "FFI").
    plat::LikeFilter filtro;
    // Builds the description's conditions in a throwaway filter only to learn whether they fit;
    // the returned text is ignored, and the empty code keeps the code out of the measure.
    CondicoesPesquisa(QString(), descricao, filtro);
    if (filtro.fits())
        return {};
    return QStringLiteral("A descrição digitada é longa demais para a pesquisa. Digite no "
                          "máximo %1 caracteres.")
        .arg(MaxDescricao);
}

QString TdmFonteSTN::SqlPesquisa(const QString &condicoes, const QString &filtroEntidade)
{
    QString sql = QStringLiteral("SELECT * FROM FONTE_STN ");
    if (!condicoes.isEmpty())
        sql += QStringLiteral("WHERE ") + condicoes;
    // filtroEntidade is appended as it stands, so it must bring its own WHERE when condicoes is
    // empty and its own AND otherwise.
    return sql + filtroEntidade + QStringLiteral(" ORDER BY FONTE_STN ASCENDING ");
}

QString TdmFonteSTN::FiltroValidas(bool somenteValidas, bool aposDe2021)
{
    // Up to 2021 the two codes of the old catalogue's adjustments are never
    // offered; after it, the codes with two places after "86".
    const QString base = aposDe2021 ? QStringLiteral("NOT FONTE_STN LIKE '%_.86__%' ")
                                    : QStringLiteral("FONTE_STN <> '1.970.0000' and FONTE_STN <> "
                                                     "'2.970.0000' ");
    // VALIDO is a calculated field, so this text suits the dataset's filter and not the SQL. In
    // the later pattern "1.8690" is excluded, having two characters after "86", while "1.869" has
    // one and stays.
    return base + (somenteValidas ? QStringLiteral("AND VALIDO = TRUE ") : QStringLiteral(" "));
}

void TdmFonteSTN::FiltraFontesValidas(bool somenteValidas)
{
    const QString filtro = FiltroValidas(somenteValidas, AposDe2021());
    CDSFonteSTN.setFilter(filtro);
    // Both variants of the filter hold a condition, so filtering is on even when somenteValidas is
    // false.
    CDSFonteSTN.setFiltered(!filtro.trimmed().isEmpty());
}

void TdmFonteSTN::Localiza(const QString &codigo, const QString &descricao, bool somenteValidas)
{
    // The rules object first: when it cannot be made the user reads why,
    // before any row is fetched.
    dm->clVerificacoesCadastro();
    plat::LikeFilter filtro;
    // Checked before the dataset is touched, so a description that is too long raises with the
    // previous result and filter still in place.
    const QString problema = ProblemaDescricao(descricao);
    if (!problema.isEmpty())
        throw plat::Exception(problema);
    const QString condicoes = CondicoesPesquisa(codigo, descricao, filtro);
    FiltraFontesValidas(somenteValidas);
    CDSFonteSTN.close();
    // The joining word follows from condicoes: with both boxes empty the entity's restriction
    // opens the WHERE clause, otherwise it continues it with AND.
    const QString entidade =
        dm->Cadcli ? dm->Cadcli->FiltraDB(QString(), condicoes.isEmpty() ? QStringLiteral("WHERE")
                                                                         : QStringLiteral("AND"))
                   : QString();
    CDSFonteSTN.setCommandText(SqlPesquisa(condicoes, entidade));
    // This must be the same filtro that built condicoes, because it holds the values their
    // patterns refer to, and it has to be bound before the open.
    filtro.bind(CDSFonteSTN.params());
    CDSFonteSTN.open();
    CDSFonteSTN.first();
}
