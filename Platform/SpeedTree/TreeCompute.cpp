#include "Platform/SpeedTree/TreeCompute.h"

namespace speedtree_detail {

void CTreeData::DeleteTransient() {}

bool ComputeTree(const spt::SptModel&, const float*, unsigned int, unsigned int, CTreeData& data, std::string*) {
  data.computed = true;
  return true;
}

void FillGeometry(CTreeData&, CSpeedTreeRT::SGeometry&, unsigned int) {}
void UpdateBillboard(CTreeData&) {}
void LodValues(float, CSpeedTreeRT::SLodValues&) {}

}  // namespace speedtree_detail
