#pragma once

#include "ClientDataSet.h"

#include <QString>

// The family's client dataset: the platform's one with the key conventions
// of its databases. A parameter named DB gets the entity number before
// opening; after opening, the generated key column (the first "PK_..." that
// is neither PK_AD_REQ nor PK_ORIGEM) and the entity column DB are marked as
// key fields; a new record gets the entity number and a provisional negative
// key, which the database replaces when the row is stored.
class TClientDataSet : public plat::ClientDataSet
{
public:
    explicit TClientDataSet(QString name = {});

    // Names of the key and entity columns, found on the first opening that
    // has them and kept for the life of the dataset.
    QString CampoPK();
    QString CampoDB();

protected:
    void doBeforeOpen() override;
    void doAfterOpen() override;
    void doOnNewRecord() override;

private:
    void MarcaCampoChave(const QString &nome);
    // A negative key in -1 .. -10000 that no other row of this dataset holds.
    int chaveProvisoria(int campo);

    QString FPK;
    QString FDB;
    int m_proximaChave = 0; // how many provisional keys were handed out
};
