#pragma once
// The radial timer of order-taking and production: pops in, sweeps "_Arc2" from startPercent
// to endPercent over fillingDuration of scaled time, hides itself and tells its owner.

#include "Scripts/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/render/MaterialPropertyBlock.h"

namespace isle {

class SpriteRenderer;
class CustomerPoint;
class GetProductPoint;

class ProgressCircle : public Component {
  public:
    Ref<SpriteRenderer> doneCircle;               // the drawn arc; its material has "_Arc2"
    MaterialPropertyBlock materialPropertyBlock;  // made when created; carries "_Arc2"
    float currentPercent = 0;                     // the value last written to "_Arc2"
    float startPercent = 360;
    float endPercent = 0;                  // set in the scene
    float fillingDuration = 0;             // seconds; set by the owner
    Ref<CustomerPoint> customerPoint;      // owner when the section is CustomerPoint
    Ref<GetProductPoint> getProductPoint;  // owner when the section is GetProductionPoint
    ProgressCircleSection progressCircleSection = ProgressCircleSection::CustomerPoint;

    void Awake() override;

    void StartCounting();
    void StartOver();

  private:
    void SetCircle();
    Routine FillCircleCoro();
    void Filled();
};

}  // namespace isle
