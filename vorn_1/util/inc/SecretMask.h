// Hiding secrets in texts that are traced or logged.
//
// The foundation library does not know where a message text carries a
// password; the message layer does. It installs a masker that overwrites the
// secrets of a message text (bank and payment passwords), and the library
// passes every message text it traces through MaskSecrets. Without a masker a
// text is traced as it is.
#pragma once

#include "cstring.h"

typedef void (*SecretMasker)(CString& strText);

// Installs the process's masker (null removes it).
void SetSecretMasker(SecretMasker pfnMasker);

// A copy of the text with its secrets masked.
CString MaskSecrets(const CString& strText);
