// Sets an environment variable for the life of a test object and puts the
// earlier value (or its absence) back afterwards.
#pragma once

#include <cstdlib>
#include <string>

class TScopedEnv {
public:
    TScopedEnv(const char* Name, const std::string& Value) : FName(Name) {
        const char* Old = std::getenv(Name);
        FHadOld = Old != nullptr;
        if (Old) FOld = Old;
        ::setenv(Name, Value.c_str(), 1);
    }
    ~TScopedEnv() {
        if (FHadOld)
            ::setenv(FName.c_str(), FOld.c_str(), 1);
        else
            ::unsetenv(FName.c_str());
    }
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    std::string FName, FOld;
    bool FHadOld = false;
};
