// Outflow: the centre's waiting-to-send task loop (see Outflow.cpp), and the
// exception the centre programs raise when their database cannot be
// reached at start.
#pragma once

#include "Exception.h"

// A start-up failure of the database: always code "9302"; the text names
// the database and the user, never the password.
class CDatabaseException : public CQORSException {
public:
    CDatabaseException(const CString& strErrCode, const CString& strErrInfo);
    CDatabaseException(const CDatabaseException& other) = default;
    ~CDatabaseException() override;
};
