// The data-access layer `zub`: connections, statements, result sets, simple
// queries, the row-class base, column values, dates, date-times, decimal
// numbers, GBK conversion and the exceptions, over PostgreSQL with the
// Oracle rules the programs rely on (see zub/db/Connection.h).
#pragma once

#include "zub/BigNumber.h"
#include "zub/Date.h"
#include "zub/Datetime.h"
#include "zub/Exception.h"
#include "zub/Gbk.h"
#include "zub/GlobalData.h"
#include "zub/SQLRtn.h"
#include "zub/db/Connection.h"
#include "zub/db/DValue.h"
#include "zub/db/Driver.h"
#include "zub/db/EntityBase.h"
#include "zub/db/ResultSet.h"
#include "zub/db/SimpleQuery.h"
#include "zub/db/Statement.h"
