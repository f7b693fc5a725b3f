#include"engine/text/Label.h"
#  include  <box2d/box2d.h>
