#pragma once

#include <QString>

#include <memory>

// The PCASP account engine: the state and year rules of the public-sector
// chart of accounts for one entity. Shared by std::shared_ptr.
class IPCASP
{
public:
    virtual ~IPCASP() = default;
    // The entity's chart of accounts is the standard (national) model.
    virtual bool UtilizaPlanoPadrao() = 0;
};
