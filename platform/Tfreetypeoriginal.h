#pragma once

#include <dlfcn.h>

// FreeType's own definition of a function that the executable puts in front of it (app/main.cpp): the next
// definition after the executable's, or, where the executable defines none (a test), the only one.
class TFreeTypeOriginal
{
public:
    template <typename TFunction> static TFunction Function(const char *name)
    {
        void *symbol = dlsym(RTLD_NEXT, name);
        if (!symbol)
            symbol = dlsym(RTLD_DEFAULT, name);
        return reinterpret_cast<TFunction>(symbol);
    }
};
