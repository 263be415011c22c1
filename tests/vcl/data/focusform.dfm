object frmFoco: TfrmFoco
  Caption = 'Foco'
  ClientHeight = 120
  ClientWidth = 200
  FormStyle = fsMDIChild
  Visible = True
  object edtA: TEdit
    Left = 8
    Top = 8
    Width = 100
    Height = 21
    TabOrder = 0
    OnEnter = edtAEnter
    OnExit = edtAExit
  end
  object edtB: TEdit
    Left = 8
    Top = 36
    Width = 100
    Height = 21
    TabOrder = 1
    OnEnter = edtBEnter
    OnExit = edtBExit
  end
  object edtC: TEdit
    Left = 8
    Top = 64
    Width = 100
    Height = 21
    TabOrder = 2
    OnEnter = edtCEnter
    OnExit = edtCExit
  end
end
