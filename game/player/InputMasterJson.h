/*
 * Holds the default controls as data, so that a key or button can be changed here without touching
 * the code that reads it. The InputMaster constructor turns the text into a live asset and finds
 * the map and actions by name, while RebindableKeys parses it again to list the keys offered for
 * change. Both depend on the exact spelling of names, and RebindableKeys also depends on the order
 * of the bindings. The text is a constant and stays as it is at run time; the player's own keys
 * are laid over the asset instead.
 */
#pragma once
// The player's action map as the input system's JSON text: one map "Player" with its actions,
// bindings, composites, processors and the two control schemes. Included by InputMaster.cpp
// only; everything else reads it through InputMaster::StoredJson().
#include <string_view>

namespace game {

// Action names must match the lookups letter for letter, spaces included, as in "Attack 1"; a
// renamed action makes construction throw. Keep each composite's parts right after it, and
// "arrowKeys" under that name, or the direction keys drop out of RebindableKeys. Where an action
// has several keyboard bindings, the first is the one offered. Binding ids are handed out as
// bindingId, so each needs to be unique. Pushing the left stick down feeds both Movement and Down.
// The scheme names "Keyboard" and "Gamepad" are looked up too. The raw string ends at the first
// closing parenthesis followed by json and a quote.
inline constexpr std::string_view kInputMasterJson = R"json(
{
  "name": "InputMaster",
  "maps": [
    {
      "name": "Player",
      "id": "76240c3f-0a2f-4e08-a94e-e69538f08cb1",
      "actions": [
        {
          "name": "Movement",
          "type": "Value",
          "id": "46fcd802-f9c7-4094-b452-4517b84b2606",
          "expectedControlType": "Axis",
          "processors": "",
          "interactions": "",
          "initialStateCheck": true
        },
        {
          "name": "Jump",
          "type": "Value",
          "id": "8acc20ac-82f7-42de-8532-14468beddf91",
          "expectedControlType": "",
          "processors": "",
          "interactions": "",
          "initialStateCheck": true
        },
        {
          "name": "Dash",
          "type": "Value",
          "id": "f91be2ed-da15-46f3-8bd0-989a0b09659a",
          "expectedControlType": "",
          "processors": "",
          "interactions": "",
          "initialStateCheck": true
        },
        {
          "name": "Interact",
          "type": "Value",
          "id": "c9966a7e-7166-42c6-9cf6-81e501b54559",
          "expectedControlType": "",
          "processors": "",
          "interactions": "",
          "initialStateCheck": true
        },
        {
          "name": "Attack 1",
          "type": "Value",
          "id": "03b38379-4d5b-4a19-9ee4-fbc37509a07f",
          "expectedControlType": "",
          "processors": "",
          "interactions": "",
          "initialStateCheck": true
        },
        {
          "name": "Down",
          "type": "Button",
          "id": "78677e11-9d9a-4f36-9c92-7b12be58c391",
          "expectedControlType": "Button",
          "processors": "",
          "interactions": "",
          "initialStateCheck": false
        },
        {
          "name": "Attack 2",
          "type": "Button",
          "id": "cfc3b844-daba-4d6f-ad01-a223d4aebb9e",
          "expectedControlType": "Button",
          "processors": "",
          "interactions": "",
          "initialStateCheck": false
        },
        {
          "name": "Attack 3",
          "type": "Button",
          "id": "01a4589f-4d0d-45b8-8343-d9bdadfe548d",
          "expectedControlType": "Button",
          "processors": "",
          "interactions": "",
          "initialStateCheck": false
        },
        {
          "name": "Attack 4",
          "type": "Button",
          "id": "3d470ed1-4bc4-44f8-b6cc-4ca1d33ebc48",
          "expectedControlType": "Button",
          "processors": "",
          "interactions": "",
          "initialStateCheck": false
        },
        {
          "name": "Pause",
          "type": "Button",
          "id": "5b0c7f3e-2d6a-4c1e-9f4b-8a1d2e3c4b5a",
          "expectedControlType": "Button",
          "processors": "",
          "interactions": "",
          "initialStateCheck": false
        },
        {
          "name": "Throw",
          "type": "Button",
          "id": "7d2e9a41-6c3b-4f58-a0e1-3b9c5d7f2a16",
          "expectedControlType": "Button",
          "processors": "",
          "interactions": "",
          "initialStateCheck": false
        }
      ],
      "bindings": [
        {
          "name": "",
          "id": "b495baa1-6baf-4c2d-b172-66368673d764",
          "path": "<Keyboard>/space",
          "interactions": "",
          "processors": "",
          "groups": "Keyboard",
          "action": "Jump",
          "isComposite": false,
          "isPartOfComposite": false
        },
        {
          "name": "",
          "id": "156dcb32-b4e4-464c-b36a-4eecc6bfea0f",
          "path": "<Gamepad>/buttonSouth",
          "interactions": "",
          "processors": "",
          "groups": "Gamepad",
          "action": "Jump",
          "isComposite": false,
          "isPartOfComposite": false
        },
        {
          "name": "",
          "id": "795f140a-d04d-4e3e-8f70-b52d986bf23e",
          "path": "<Keyboard>/5",
          "interactions": "",
          "processors": "",
          "groups": "Keyboard",
          "action": "Dash",
          "isComposite": false,
          "isPartOfComposite": false
        },
        {
          "name": "",
          "id": "38f4bdb3-1f80-434c-b3d2-84d2ee149e9f",
          "path": "<Gamepad>/buttonEast",
          "interactions": "",
          "processors": "",
          "groups": "Gamepad",
          "action": "Dash",
          "isComposite": false,
          "isPartOfComposite": false
        },
        {
          "name": "",
          "id": "848bfdf1-a67a-4cd1-a45a-2ca0b8931b4d",
          "path": "<Keyboard>/e",
          "interactions": "",
          "processors": "",
          "groups": "Keyboard",
          "action": "Interact",
          "isComposite": false,
          "isPartOfComposite": false
        },
        {
          "name": "",
          "id": "52e85733-a2de-4ce0-b3b2-666c5b3737ef",
          "path": "<Gamepad>/buttonNorth",
          "interactions": "",
          "processors": "",
          "groups": "Gamepad",
          "action": "Interact",
          "isComposite": false,
          "isPartOfComposite": false
        },
        {
          "name": "arrowKeys",
          "id": "9a1fcab7-83d6-465c-81c4-cd23c2b1cfea",
          "path": "2DVector",
          "interactions": "",
          "processors": "",
          "groups": "",
          "action": "Movement",
          "isComposite": true,
          "isPartOfComposite": false
        },
        {
          "name": "up",
          "id": "036089fb-1289-4f90-9c41-68ca72a0b60c",
          "path": "<Keyboard>/upArrow",
          "interactions": "",
          "processors": "",
          "groups": "Keyboard",
          "action": "Movement",
          "isComposite": false,
          "isPartOfComposite": true
        },
        {
          "name": "down",
          "id": "47bcdd62-f44a-4f68-8e07-0da2fbc7cdd5",
          "path": "<Keyboard>/downArrow",
          "interactions": "",
          "processors": "",
          "groups": "Keyboard",
          "action": "Movement",
          "isComposite": false,
          "isPartOfComposite": true
        },
        {
          "name": "left",
          "id": "8a79f042-2b96-49b3-aca5-e93d9efc031d",
          "path": "<Keyboard>/leftArrow",
          "interactions": "",
          "processors": "",
          "groups": "Keyboard",
          "action": "Movement",
          "isComposite": false,
          "isPartOfComposite": true
        },
        {
          "name": "right",
          "id": "c945e6c6-c0ed-4dd1-afcf-a3df6ee942b0",
          "path": "<Keyboard>/rightArrow",
          "interactions": "",
          "processors": "",
          "groups": "Keyboard",
          "action": "Movement",
          "isComposite": false,
          "isPartOfComposite": true
        },
        {
          "name": "wasdKeys",
          "id": "ccac5a7e-0d9e-460b-866a-bd6862cb7984",
          "path": "2DVector",
          "interactions": "",
          "processors": "",
          "groups": "",
          "action": "Movement",
          "isComposite": true,
          "isPartOfComposite": false
        },
        {
          "name": "up",
          "id": "8ec52cd4-d81c-42a0-88cc-02e863f44d20",
          "path": "<Keyboard>/w",
          "interactions": "",
          "processors": "",
          "groups": "Keyboard",
          "action": "Movement",
          "isComposite": false,
          "isPartOfComposite": true
        },
        {
          "name": "down",
          "id": "94c94805-88aa-4cde-b48e-467182ae1c13",
          "path": "<Keyboard>/s",
          "interactions": "",
          "processors": "",
          "groups": "Keyboard",
          "action": "Movement",
          "isComposite": false,
          "isPartOfComposite": true
        },
        {
          "name": "left",
          "id": "733722fa-9a6b-4c6d-8302-00e6f1c59a70",
          "path": "<Keyboard>/a",
          "interactions": "",
          "processors": "",
          "groups": "Keyboard",
          "action": "Movement",
          "isComposite": false,
          "isPartOfComposite": true
        },
        {
          "name": "right",
          "id": "edaa4fcb-1c69-43cc-a6eb-fa0f6c5e6ee5",
          "path": "<Keyboard>/d",
          "interactions": "",
          "processors": "",
          "groups": "Keyboard",
          "action": "Movement",
          "isComposite": false,
          "isPartOfComposite": true
        },
        {
          "name": "dpad",
          "id": "57b79f65-51ef-4904-a362-fc4736ba25e6",
          "path": "2DVector(normalize=false)",
          "interactions": "",
          "processors": "AxisDeadzone(min=0.125,max=0.925)",
          "groups": "",
          "action": "Movement",
          "isComposite": true,
          "isPartOfComposite": false
        },
        {
          "name": "up",
          "id": "4cbefe98-f7fe-48ac-b948-4e5f3a3a43a4",
          "path": "<Gamepad>/dpad/up",
          "interactions": "",
          "processors": "",
          "groups": "Gamepad",
          "action": "Movement",
          "isComposite": false,
          "isPartOfComposite": true
        },
        {
          "name": "down",
          "id": "ef97500b-73c8-4778-960d-71463b3bdf55",
          "path": "<Gamepad>/dpad/down",
          "interactions": "",
          "processors": "",
          "groups": "Gamepad",
          "action": "Movement",
          "isComposite": false,
          "isPartOfComposite": true
        },
        {
          "name": "left",
          "id": "dbadf472-2faf-461e-b64d-d7ad2a175fdd",
          "path": "<Gamepad>/dpad/left",
          "interactions": "",
          "processors": "",
          "groups": "Gamepad",
          "action": "Movement",
          "isComposite": false,
          "isPartOfComposite": true
        },
        {
          "name": "right",
          "id": "88a392c7-d805-4316-9c3c-1dbdf7745f99",
          "path": "<Gamepad>/dpad/right",
          "interactions": "",
          "processors": "",
          "groups": "Gamepad",
          "action": "Movement",
          "isComposite": false,
          "isPartOfComposite": true
        },
        {
          "name": "leftStick",
          "id": "89becb3f-6d27-42c6-8d43-eee2768443dd",
          "path": "2DVector(normalize=false)",
          "interactions": "",
          "processors": "AxisDeadzone(min=0.125,max=0.925)",
          "groups": "",
          "action": "Movement",
          "isComposite": true,
          "isPartOfComposite": false
        },
        {
          "name": "up",
          "id": "80da1edd-969e-4f92-9fd0-03423a2ac9ee",
          "path": "<Gamepad>/leftStick/up",
          "interactions": "",
          "processors": "StickDeadzone,AxisDeadzone",
          "groups": "Gamepad",
          "action": "Movement",
          "isComposite": false,
          "isPartOfComposite": true
        },
        {
          "name": "down",
          "id": "658bb1af-964c-468d-997f-465749b0ea96",
          "path": "<Gamepad>/leftStick/down",
          "interactions": "",
          "processors": "StickDeadzone,AxisDeadzone",
          "groups": "Gamepad",
          "action": "Movement",
          "isComposite": false,
          "isPartOfComposite": true
        },
        {
          "name": "left",
          "id": "e18a7755-d611-4559-9799-59e0004377d5",
          "path": "<Gamepad>/leftStick/left",
          "interactions": "",
          "processors": "StickDeadzone,AxisDeadzone",
          "groups": "Gamepad",
          "action": "Movement",
          "isComposite": false,
          "isPartOfComposite": true
        },
        {
          "name": "right",
          "id": "e654d398-fb13-4dbe-85cc-75d89098ac47",
          "path": "<Gamepad>/leftStick/right",
          "interactions": "",
          "processors": "StickDeadzone,AxisDeadzone",
          "groups": "Gamepad",
          "action": "Movement",
          "isComposite": false,
          "isPartOfComposite": true
        },
        {
          "name": "",
          "id": "2e1a6d61-6e64-4302-b633-8dd5855d54ce",
          "path": "<Keyboard>/1",
          "interactions": "",
          "processors": "",
          "groups": "Keyboard",
          "action": "Attack 1",
          "isComposite": false,
          "isPartOfComposite": false
        },
        {
          "name": "",
          "id": "75129855-c532-4081-8edc-139bcd70f94c",
          "path": "<Gamepad>/buttonWest",
          "interactions": "",
          "processors": "",
          "groups": "Gamepad",
          "action": "Attack 1",
          "isComposite": false,
          "isPartOfComposite": false
        },
        {
          "name": "",
          "id": "5b94e784-9d61-462d-a88b-a7ae120ea03b",
          "path": "<Gamepad>/leftStick/down",
          "interactions": "",
          "processors": "",
          "groups": "Gamepad",
          "action": "Down",
          "isComposite": false,
          "isPartOfComposite": false
        },
        {
          "name": "",
          "id": "41347b5a-33ac-4e94-afba-b5e4f64c5ae3",
          "path": "<Keyboard>/ctrl",
          "interactions": "",
          "processors": "",
          "groups": "Keyboard",
          "action": "Down",
          "isComposite": false,
          "isPartOfComposite": false
        },
        {
          "name": "",
          "id": "828638f5-ba6b-4a58-9201-3f6f1b37767c",
          "path": "<Keyboard>/2",
          "interactions": "",
          "processors": "",
          "groups": "Keyboard",
          "action": "Attack 2",
          "isComposite": false,
          "isPartOfComposite": false
        },
        {
          "name": "",
          "id": "65676cb2-b837-4e7b-a3db-8205c59ac111",
          "path": "<Keyboard>/3",
          "interactions": "",
          "processors": "",
          "groups": "",
          "action": "Attack 3",
          "isComposite": false,
          "isPartOfComposite": false
        },
        {
          "name": "",
          "id": "e297d73c-e513-4edb-b460-138bd5c56dd7",
          "path": "<Keyboard>/4",
          "interactions": "",
          "processors": "",
          "groups": "",
          "action": "Attack 4",
          "isComposite": false,
          "isPartOfComposite": false
        },
        {
          "name": "",
          "id": "a1f0c2d4-3e5b-4a6c-8d7e-9f0a1b2c3d41",
          "path": "<Gamepad>/leftShoulder",
          "interactions": "",
          "processors": "",
          "groups": "Gamepad",
          "action": "Attack 2",
          "isComposite": false,
          "isPartOfComposite": false
        },
        {
          "name": "",
          "id": "a1f0c2d4-3e5b-4a6c-8d7e-9f0a1b2c3d42",
          "path": "<Gamepad>/rightShoulder",
          "interactions": "",
          "processors": "",
          "groups": "Gamepad",
          "action": "Attack 3",
          "isComposite": false,
          "isPartOfComposite": false
        },
        {
          "name": "",
          "id": "a1f0c2d4-3e5b-4a6c-8d7e-9f0a1b2c3d43",
          "path": "<Gamepad>/rightTrigger",
          "interactions": "",
          "processors": "",
          "groups": "Gamepad",
          "action": "Attack 4",
          "isComposite": false,
          "isPartOfComposite": false
        },
        {
          "name": "",
          "id": "a1f0c2d4-3e5b-4a6c-8d7e-9f0a1b2c3d44",
          "path": "<Keyboard>/escape",
          "interactions": "",
          "processors": "",
          "groups": "Keyboard",
          "action": "Pause",
          "isComposite": false,
          "isPartOfComposite": false
        },
        {
          "name": "",
          "id": "a1f0c2d4-3e5b-4a6c-8d7e-9f0a1b2c3d45",
          "path": "<Gamepad>/start",
          "interactions": "",
          "processors": "",
          "groups": "Gamepad",
          "action": "Pause",
          "isComposite": false,
          "isPartOfComposite": false
        },
        {
          "name": "",
          "id": "e4b81c27-95d3-4a6f-b2c0-81f7a3d9e512",
          "path": "<Keyboard>/q",
          "interactions": "",
          "processors": "",
          "groups": "Keyboard",
          "action": "Throw",
          "isComposite": false,
          "isPartOfComposite": false
        },
        {
          "name": "",
          "id": "e4b81c27-95d3-4a6f-b2c0-81f7a3d9e513",
          "path": "<Gamepad>/leftTrigger",
          "interactions": "",
          "processors": "",
          "groups": "Gamepad",
          "action": "Throw",
          "isComposite": false,
          "isPartOfComposite": false
        }
      ]
    }
  ],
  "controlSchemes": [
    {
      "name": "Keyboard",
      "bindingGroup": "Keyboard",
      "devices": [
        {
          "devicePath": "<Keyboard>",
          "isOptional": false,
          "isOR": false
        }
      ]
    },
    {
      "name": "Gamepad",
      "bindingGroup": "Gamepad",
      "devices": [
        {
          "devicePath": "<Gamepad>",
          "isOptional": true,
          "isOR": false
        }
      ]
    }
  ]
}
)json";

}  // namespace game
