#include "Intercept.Tclientdataset.h"

#include "BaseDados.h"
#include "Exceptions.h"
#include "classe.cadcli.h"

namespace {

int numeroEntidade()
{
    return dm && dm->Cadcli ? dm->Cadcli->DB() : -1;
}

} // namespace

TClientDataSet::TClientDataSet(QString name)
    : plat::ClientDataSet(std::move(name))
{}

void TClientDataSet::doBeforeOpen()
{
    plat::ClientDataSet::doBeforeOpen();
    if (params().find(QStringLiteral("DB")))
        setParam(QStringLiteral("DB"), plat::Variant(numeroEntidade()), plat::FieldType::Integer);
}

void TClientDataSet::doAfterOpen()
{
    plat::ClientDataSet::doAfterOpen();
    CampoPK();
    CampoDB();
}

QString TClientDataSet::CampoPK()
{
    if (FPK.isEmpty()) {
        for (const plat::FieldDef &d : currentFieldDefs()) {
            const QString nome = d.name.toUpper();
            if (nome.startsWith(QLatin1String("PK_")) && nome != QLatin1String("PK_AD_REQ") &&
                nome != QLatin1String("PK_ORIGEM")) {
                MarcaCampoChave(d.name);
                FPK = d.name;
                break;
            }
        }
    }
    return FPK;
}

QString TClientDataSet::CampoDB()
{
    if (FDB.isEmpty()) {
        for (const plat::FieldDef &d : currentFieldDefs()) {
            if (d.name.toUpper() == QLatin1String("DB")) {
                MarcaCampoChave(d.name);
                FDB = d.name;
                break;
            }
        }
    }
    return FDB;
}

void TClientDataSet::MarcaCampoChave(const QString &nome)
{
    // Only the fields the dataset shows can take the flags: an open dataset
    // whose declared fields leave the column out cannot grow one now.
    if (fieldCount() == 0)
        return;
    if (plat::Field *f = findField(nome))
        f->setProviderFlags(plat::pfInUpdate | plat::pfInWhere | plat::pfInKey);
}

int TClientDataSet::chaveProvisoria(int campo)
{
    // A counter rather than a random pick: two pending rows must never share
    // a key, or applying them would write one over the other.
    for (int tentativa = 0; tentativa < 10000; ++tentativa) {
        const int chave = -1 - (m_proximaChave % 10000);
        ++m_proximaChave;
        if (!anyRowHolds(campo, plat::Variant(chave)))
            return chave;
    }
    throw plat::Exception(QStringLiteral("Não há chave provisória livre"));
}

void TClientDataSet::doOnNewRecord()
{
    plat::ClientDataSet::doOnNewRecord();
    // Defaults only: a failure here must not stop the user from typing the row.
    try {
        if (fieldCount() == 0)
            return;
        if (!FDB.isEmpty()) {
            plat::Field *f = findField(FDB);
            if (f && f->isNull())
                f->setValue(plat::Variant(numeroEntidade()));
        }
        if (!FPK.isEmpty()) {
            plat::Field *f = findField(FPK);
            if (f && f->isNull())
                f->setValue(plat::Variant(chaveProvisoria(f->index())));
        }
    } catch (...) {
    }
}
