/*
 * Finds SIOPS catalogue files and loads them into a dataset detached from the database. The path
 * functions build on each other: the existence check tests the path that the loader's callers can
 * pass on. Loading resets the dataset, reads the file, checks the field types and only then sorts,
 * so a rejected file never gets an index. The two LINHA tests classify a loaded row.
 */
#include "CatalogoSIOPS.h"

#include "ClientDataSet.h"
#include "Exceptions.h"
#include "Field.h"
#include "TrataErros.h"
#include "funcoes.h"

#include <QFileInfo>

QString CaminhoCatalogo(const QString &arquivo)
{
    return CaminhoCatalogoEm(RetornaCaminho(QStringLiteral("TD")), arquivo);
}

QString CaminhoCatalogoEm(const QString &pasta, const QString &arquivo)
{
    // The parts are joined with nothing between them, so pasta must bring its own closing
    // separator.
    return ResolveCaminhoLocal(pasta + arquivo);
}

bool ExisteCatalogo(const QString &arquivo)
{
    return QFileInfo(CaminhoCatalogo(arquivo)).isFile();
}

void CarregaCatalogoDe(plat::ClientDataSet &cds, const QString &caminho)
{
    using plat::FieldType;
    // A dataset that already has persistent fields keeps them, so loading again adds no
    // duplicates.
    if (!cds.hasPersistentFields()) {
        auto campo = [&](const char *nome, FieldType tipo, int tamanho) {
            plat::FieldDef d;
            d.name = QString::fromLatin1(nome);
            d.type = tipo;
            d.size = tamanho;
            cds.addPersistentField(d);
        };
        campo("CODIGO", FieldType::String, 30);
        campo("DESCRICAO", FieldType::String, 255);
        campo("LINHA", FieldType::String, 5);
        campo("LINHA_NUMERO", FieldType::Integer, 0);
        campo("TAG", FieldType::String, 3);
    }
    // Clears what an earlier use left behind, so that the rows come from the file alone,
    // unfiltered.
    cds.close();
    cds.setFiltered(false);
    cds.setIndexFieldNames(QString());
    cds.setConnection(nullptr);
    cds.setCommandText(QString());
    cds.loadFromFile(caminho);
    // The five fields are fixed: a packet that gives one of them another
    // type cannot serve.
    for (int i = 0; i < cds.fieldCount(); ++i) {
        const plat::Field *f = cds.field(i);
        const bool numero = f->fieldName() == QLatin1String("LINHA_NUMERO");
        const FieldType t = f->dataType();
        // The number may come in any of three integer types. Each other field must be text but not
        // a memo: an Integer CODIGO is refused.
        const bool ok =
            numero ? (t == FieldType::Integer || t == FieldType::Smallint || t == FieldType::Word)
                   : plat::isTextType(t) && t != FieldType::Memo;
        if (!ok) {
            cds.close();
            throw plat::EDatabaseError(
                QStringLiteral("%1: tipo incorreto do campo '%2' no arquivo %3")
                    .arg(cds.name(), f->fieldName(), QFileInfo(caminho).fileName()),
                plat::DbErrorKind::FieldTypeMismatch);
        }
    }
    cds.setIndexFieldNames(QStringLiteral("CODIGO"));
    cds.first();
}

QString MensagemCatalogoAusente()
{
    return QStringLiteral("Tabdef está desatualizado! Atualize o Modulo \"Definição das "
                          "Tabelas\"!") +
           QuebraLinha() + QStringLiteral("O seguinte erro ocorreu: Arquivo XML não Encontrado");
}

bool EhLinhaTitulo(const QString &linha)
{
    // The match is exact: "N1" is not a heading.
    return linha.isEmpty() || linha == QLatin1String("N");
}

bool EhLinhaRelacionavel(const QString &linha)
{
    return linha.startsWith(QLatin1Char('#'));
}
