/*
 * Registers CodeListRoot with a single member descriptor that writes the root's codes, each with
 * its largest value, and then runs the tails, so the stream holds exactly what the list names, in
 * list order.
 */
#include "CodeListSupport.h"

#include <memory>

namespace {

class CCodeListStep final : public IMemberDescriptor<codelist::CodeListRoot> {
public:
    void Serialize(const codelist::CodeListRoot& root, CSerializer& archive) const override {
        for (const auto& [code, max] : root.list->codes) archive.WriteValue(code, max);
        for (const auto& tail : root.list->tails) tail(archive);
    }
    using IDescriptor<codelist::CodeListRoot>::Serialize;
    using IDescriptor<codelist::CodeListRoot>::Unserialize;
};

}  // namespace

ZR_CLASS_DESCRIPTION(codelist::CodeListRoot) {
    SetClassName("CodeListRoot");
    AddMemberDescriptor(std::make_unique<CCodeListStep>());
}
